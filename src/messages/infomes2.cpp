/*
 * Builds the information box. The top row has a picture, a rich-text label and a spacer, and a
 * lower row centres one OK button that closes the dialog. languageChange puts placeholder text in
 * the label, which SetText then replaces.
 */
#include "infomes2.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

InfoMes2::InfoMes2(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "InfoMes2"));
    setModal(modal);
    setMinimumSize(400, 0);
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));

    InfoMes2Layout = new QVBoxLayout(this);
    InfoMes2Layout->setObjectName("InfoMes2Layout");
    InfoMes2Layout->setContentsMargins(11, 11, 11, 11);
    InfoMes2Layout->setSpacing(6);

    layout7 = new QHBoxLayout();
    layout7->setObjectName("layout7");
    layout7->setContentsMargins(0, 0, 0, 0);
    layout7->setSpacing(6);
    pixmapLabelIM1 = new QLabel(this);
    pixmapLabelIM1->setObjectName("pixmapLabelIM1");
    pixmapLabelIM1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pixmapLabelIM1->setMinimumSize(48, 48);
    pixmapLabelIM1->setPixmap(QPixmap(QStringLiteral(":/images/info2.png")));
    pixmapLabelIM1->setScaledContents(true);
    layout7->addWidget(pixmapLabelIM1);

    textLabelIM = new QLabel(this);
    textLabelIM->setObjectName("textLabelIM");
    // Rich text lets a caller colour or format the message with markup. Word wrap lets a long
    // message break into lines inside the 400-pixel minimum width instead of widening the box.
    textLabelIM->setTextFormat(Qt::RichText);
    textLabelIM->setAlignment(Qt::AlignCenter);
    textLabelIM->setWordWrap(true);
    layout7->addWidget(textLabelIM);
    // The fixed 48-pixel spacer matches the 48-pixel picture on the left, so the text stays
    // centred across the whole row.
    layout7->addItem(new QSpacerItem(48, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    InfoMes2Layout->addLayout(layout7);

    layout8 = new QHBoxLayout();
    layout8->setObjectName("layout8");
    layout8->setContentsMargins(0, 0, 0, 0);
    layout8->setSpacing(6);
    // Expanding spacers on both sides of OK keep the button in the middle of its row at any width.
    layout8->addItem(new QSpacerItem(31, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonIMOK = new QPushButton(this);
    pushButtonIMOK->setObjectName("pushButtonIMOK");
    pushButtonIMOK->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButtonIMOK->setMinimumSize(0, 30);
    pushButtonIMOK->setMaximumSize(32767, 30);
    pushButtonIMOK->setIcon(QIcon(QStringLiteral(":/images/start.png")));
    layout8->addWidget(pushButtonIMOK);
    layout8->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    InfoMes2Layout->addLayout(layout8);

    languageChange();
    resize(QSize(400, 116).expandedTo(minimumSizeHint()));

    // OK only closes the box, so callers get no result from it.
    connect(pushButtonIMOK, &QPushButton::clicked, this, &InfoMes2::close);
    init();
}

InfoMes2::~InfoMes2()
{
    destroy();
}

void InfoMes2::languageChange()
{
    setWindowTitle(tr("Information message"));
    // This placeholder shows only until a caller's SetText replaces it.
    textLabelIM->setText(tr("textLabel1"));
    pushButtonIMOK->setText(tr("&OK"));
}

void InfoMes2::SetText(QString rich_text)
{
    textLabelIM->setText(rich_text);
}
