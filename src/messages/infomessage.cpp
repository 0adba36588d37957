/*
 * Builds the question box: a picture, a 13-point question label, then Yes and No rows wired to
 * accept and reject. showText goes through setMessageLabel, so the question takes its colour
 * before its text and the box widens for a long line. The constructor puts the focus on No after
 * the tab order is set.
 */
#include "infomessage.h"

#include "messageerr.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

InfoMessage::InfoMessage(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "InfoMessage"));
    setModal(modal);
    setMinimumSize(400, 0);

    InfoMessageLayout = new QVBoxLayout(this);
    InfoMessageLayout->setObjectName("InfoMessageLayout");
    InfoMessageLayout->setContentsMargins(11, 11, 11, 11);
    InfoMessageLayout->setSpacing(6);

    layout112 = new QHBoxLayout();
    layout112->setObjectName("layout112");
    layout112->setContentsMargins(0, 0, 0, 0);
    layout112->setSpacing(6);
    pixmapLabelInfo = new QLabel(this);
    pixmapLabelInfo->setObjectName("pixmapLabelInfo");
    pixmapLabelInfo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pixmapLabelInfo->setMinimumSize(48, 48);
    pixmapLabelInfo->setPixmap(QPixmap(QStringLiteral(":/images/info2.png")));
    pixmapLabelInfo->setScaledContents(true);
    layout112->addWidget(pixmapLabelInfo);

    textLabel6 = new QLabel(this);
    textLabel6->setObjectName("textLabel6");
    // The dialog's font is copied so only the point size changes and the family follows the
    // application.
    QFont questionFont(font());
    questionFont.setPointSize(13);
    textLabel6->setFont(questionFont);
    textLabel6->setAlignment(Qt::AlignCenter);
    textLabel6->setTextFormat(Qt::AutoText);
    // Without wrapping, a long question stays on one line, and setMessageLabel widens the box to
    // fit it.
    textLabel6->setWordWrap(false);
    layout112->addWidget(textLabel6);
    layout112->addItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    InfoMessageLayout->addLayout(layout112);

    layout185 = new QHBoxLayout();
    layout185->setObjectName("layout185");
    layout185->setContentsMargins(0, 0, 0, 0);
    layout185->setSpacing(6);
    layout185->addItem(new QSpacerItem(21, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonInf1 = new QPushButton(this);
    pushButtonInf1->setObjectName("pushButtonInf1");
    pushButtonInf1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButtonInf1->setMinimumSize(70, 30);
    pushButtonInf1->setMaximumSize(32767, 30);
    // With auto-default off on both buttons and no default set, Enter presses neither. Only a
    // click or Space on the focused button answers.
    pushButtonInf1->setAutoDefault(false);
    pushButtonInf1->setIcon(QIcon(QStringLiteral(":/images/start.png")));
    layout185->addWidget(pushButtonInf1);
    // The wide expanding spacer between the buttons keeps Yes and No apart, so one is not pressed
    // by mistake for the other.
    layout185->addItem(new QSpacerItem(90, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonInf2 = new QPushButton(this);
    pushButtonInf2->setObjectName("pushButtonInf2");
    pushButtonInf2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButtonInf2->setMinimumSize(70, 30);
    pushButtonInf2->setMaximumSize(32767, 30);
    pushButtonInf2->setAutoDefault(false);
    pushButtonInf2->setIcon(QIcon(QStringLiteral(":/images/stop.png")));
    layout185->addWidget(pushButtonInf2);
    layout185->addItem(new QSpacerItem(21, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    InfoMessageLayout->addLayout(layout185);

    languageChange();
    resize(QSize(400, 114).expandedTo(minimumSizeHint()));

    // Yes ends exec() with Accepted and No with Rejected; closing the box any other way also gives
    // Rejected.
    connect(pushButtonInf1, &QPushButton::clicked, this, &InfoMessage::accept);
    connect(pushButtonInf2, &QPushButton::clicked, this, &InfoMessage::reject);

    setTabOrder(pushButtonInf2, pushButtonInf1);
    // With two buttons in the chain the pair above changes nothing in Tab's
    // cycle; what it means is that No, not Yes, holds the focus when the
    // question opens, so a stray Space never confirms.
    pushButtonInf2->setFocus();
    init();
}

InfoMessage::~InfoMessage()
{
    destroy();
}

void InfoMessage::languageChange()
{
    setWindowTitle(tr("Question"));
    // This placeholder shows until the caller's showText replaces it.
    textLabel6->setText(tr("textLabel6"));
    pushButtonInf1->setText(tr("&Yes"));
    pushButtonInf2->setText(tr("&No"));
}

void InfoMessage::showText(QString aText, QColor aColor)
{
    setMessageLabel(textLabel6, aText, aColor);
}
