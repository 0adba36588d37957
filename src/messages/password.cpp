/*
 * Builds the password prompt: a 32-pixel picture beside its caption, a masked line edit, then
 * Accept and Cancel made by the shared button helper. The buttons end the dialog with accept or
 * reject, and the caller reads GetPassword after exec() returns.
 */
#include "password.h"
#include "messages/formbutton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{

// Both buttons share one size rule: at least 100 wide, any width above that, and always 30 high.
QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    return makeFormButton(parent, name, icon, QSize(100, 30), QSize(32767, 30));
}

} // namespace

Password::Password(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Password"));
    setModal(modal);

    PasswordLayout = new QVBoxLayout(this);
    PasswordLayout->setObjectName("PasswordLayout");
    PasswordLayout->setContentsMargins(11, 11, 11, 11);
    PasswordLayout->setSpacing(6);

    layout146 = new QHBoxLayout();
    layout146->setObjectName("layout146");
    layout146->setContentsMargins(0, 0, 0, 0);
    layout146->setSpacing(6);

    pixmapLabelPsw = new QLabel(this);
    pixmapLabelPsw->setObjectName("pixmapLabelPsw");
    QSizePolicy iconPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The height-for-width setting is taken from the label's current policy, so only the two Fixed
    // directions change.
    iconPolicy.setHeightForWidth(pixmapLabelPsw->sizePolicy().hasHeightForWidth());
    pixmapLabelPsw->setSizePolicy(iconPolicy);
    pixmapLabelPsw->setMinimumSize(32, 32);
    pixmapLabelPsw->setPixmap(QPixmap(QStringLiteral(":/images/change-password-32.png")));
    pixmapLabelPsw->setScaledContents(true);
    layout146->addWidget(pixmapLabelPsw);

    layout145 = new QVBoxLayout();
    layout145->setObjectName("layout145");
    layout145->setContentsMargins(0, 0, 0, 0);
    layout145->setSpacing(6);
    textLabel3 = new QLabel(this);
    textLabel3->setObjectName("textLabel3");
    layout145->addWidget(textLabel3);
    layout146->addLayout(layout145);
    PasswordLayout->addLayout(layout146);

    lineEditPasw = new QLineEdit(this);
    lineEditPasw->setObjectName("lineEditPasw");
    lineEditPasw->setMinimumSize(150, 0);
    // The field accepts at most 15 characters, so a longer paste is cut to 15 before anyone reads
    // it.
    lineEditPasw->setMaxLength(15);
    // Password echo mode masks the characters on screen while text() still returns them as typed.
    lineEditPasw->setEchoMode(QLineEdit::Password);
    PasswordLayout->addWidget(lineEditPasw);

    layout118 = new QHBoxLayout();
    layout118->setObjectName("layout118");
    layout118->setContentsMargins(0, 0, 0, 0);
    layout118->setSpacing(6);
    pushButtonPswOk = makeButton(this, "pushButtonPswOk", "start.png");
    layout118->addWidget(pushButtonPswOk);
    // A fixed 20-pixel gap keeps Accept and Cancel apart at any dialog width.
    layout118->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    pushButtonPaswCan = makeButton(this, "pushButtonPaswCan", "stop.png");
    layout118->addWidget(pushButtonPaswCan);
    PasswordLayout->addLayout(layout118);

    languageChange();
    resize(QSize(256, 131).expandedTo(minimumSizeHint()));

    // Accept gives exec() Accepted and Cancel gives Rejected; the text can be read in either case.
    connect(pushButtonPswOk, &QPushButton::clicked, this, &Password::accept);
    connect(pushButtonPaswCan, &QPushButton::clicked, this, &Password::reject);
}

QString Password::GetPassword()
{
    // The text is read straight from the edit, so it is whatever the field held when the dialog
    // ended.
    return lineEditPasw->text();
}

void Password::languageChange()
{
    setWindowTitle(tr("Password"));
    textLabel3->setText(tr("Enter password:"));
    pushButtonPswOk->setText(tr("&Accept"));
    pushButtonPaswCan->setText(tr("&Cancel"));
}
