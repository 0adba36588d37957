/*
 * Builds the error box and the label helper it shares with the question box. MessageErr lays out a
 * picture, a 13-point message label and one centred OK button that closes the dialog. ShowText
 * hands its text and colour to setMessageLabel, which repaints the label and grows the box.
 */
#include "messageerr.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void setMessageLabel(QLabel* label, const QString& text, const QColor& color)
{
    // The label's own palette is copied so that setting only WindowText leaves its other colours
    // unchanged.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setText(text);
    // The message is never wrapped: a long line widens the box. The label's
    // fixed minimum lets the layout squeeze it, so the box grows here.
    QWidget* box = label->window();
    // Activating the layout first makes sizeHint reflect the new text. Without this, the resize
    // would use the size needed by the previous message.
    if (box->layout())
        box->layout()->activate();
    // expandedTo only grows the box. For example, a 450-wide box whose text needs 600 becomes 600
    // wide, and a shorter message after that leaves it at 600.
    box->resize(box->size().expandedTo(box->sizeHint()));
}

MessageErr::MessageErr(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "MessageErr"));
    setModal(modal);
    // The 450-pixel minimum width is also the start width set at the end of the constructor.
    setMinimumSize(450, 0);
    setWindowIcon(QIcon(QStringLiteral(":/images/err.png")));

    MessageErrLayout = new QVBoxLayout(this);
    MessageErrLayout->setObjectName("MessageErrLayout");
    MessageErrLayout->setContentsMargins(11, 11, 11, 11);
    MessageErrLayout->setSpacing(6);

    layoutMeEr115 = new QHBoxLayout();
    layoutMeEr115->setObjectName("layoutMeEr115");
    layoutMeEr115->setContentsMargins(0, 0, 0, 0);
    layoutMeEr115->setSpacing(6);

    pixmapLabelMeEr2 = new QLabel(this);
    pixmapLabelMeEr2->setObjectName("pixmapLabelMeEr2");
    pixmapLabelMeEr2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pixmapLabelMeEr2->setMinimumSize(48, 48);
    pixmapLabelMeEr2->setPixmap(QPixmap(QStringLiteral(":/images/err.png")));
    pixmapLabelMeEr2->setScaledContents(true);
    layoutMeEr115->addWidget(pixmapLabelMeEr2);

    textLabelMeEr = new QLabel(this);
    textLabelMeEr->setObjectName("textLabelMeEr");
    textLabelMeEr->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An expanding label with a 250 by 50 minimum takes the row's spare width and keeps room for
    // one line of 13-point text.
    textLabelMeEr->setMinimumSize(250, 50);
    QFont messageFont(font());
    messageFont.setPointSize(13);
    textLabelMeEr->setFont(messageFont);
    textLabelMeEr->setAlignment(Qt::AlignCenter);
    textLabelMeEr->setTextFormat(Qt::AutoText);
    textLabelMeEr->setWordWrap(false);
    layoutMeEr115->addWidget(textLabelMeEr);
    layoutMeEr115->addItem(new QSpacerItem(31, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    MessageErrLayout->addLayout(layoutMeEr115);

    layoutMeEr144 = new QHBoxLayout();
    layoutMeEr144->setObjectName("layoutMeEr144");
    layoutMeEr144->setContentsMargins(0, 0, 0, 0);
    layoutMeEr144->setSpacing(6);
    layoutMeEr144->addItem(new QSpacerItem(115, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonMeEr = new QPushButton(this);
    pushButtonMeEr->setObjectName("pushButtonMeEr");
    pushButtonMeEr->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pushButtonMeEr->setMinimumSize(70, 30);
    pushButtonMeEr->setMaximumSize(32767, 30);
    pushButtonMeEr->setIcon(QIcon(QStringLiteral(":/images/start.png")));
    layoutMeEr144->addWidget(pushButtonMeEr);
    layoutMeEr144->addItem(new QSpacerItem(114, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    MessageErrLayout->addLayout(layoutMeEr144);

    languageChange();
    resize(QSize(450, 122).expandedTo(minimumSizeHint()));

    // OK only closes the box. The main window's own error boxes are also deleted on close, because
    // of their delete-on-close attribute.
    connect(pushButtonMeEr, &QPushButton::clicked, this, &MessageErr::close);
    init();
}

MessageErr::~MessageErr()
{
    destroy();
}

void MessageErr::languageChange()
{
    setWindowTitle(tr("Error Message"));
    // This placeholder shows only until ShowText replaces it.
    textLabelMeEr->setText(tr("A message"));
    pushButtonMeEr->setText(tr("&OK"));
}

void MessageErr::ShowText(QString aText, QColor aColor)
{
    setMessageLabel(textLabelMeEr, aText, aColor);
}
