/*
 * Lets the operator type the old password once and the new one twice; the Accept button runs check
 * and Cancel rejects. The old and new passwords sit in file-level variables shared by every
 * instance, so SetOldPassword must come before check, and GetNewPassword returns whatever the
 * latest check of any instance left. A refused check shows an error box and sets the new password
 * back to the old one.
 */
#include "newpas.h"
#include "messages/formbutton.h"

#include "messages/messagecolours.h"
#include "messages/messageerr.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{

// Shared by every password change dialog for the life of the program.
QString currentPassword;
QString newPassword;

QLineEdit* makeEntry(QWidget* parent, const char* name)
{
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setMaxLength(15);
    entry->setEchoMode(QLineEdit::Password);
    return entry;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    QPushButton* b = makeFormButton(parent, name, icon, QSize(70, 30), QSize(100, 30));
    // With autoDefault off, a button that receives focus does not become the dialog's default
    // button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

NewPas::NewPas(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "NewPas"));
    setModal(modal);
    setWindowIcon(QIcon(QStringLiteral(":/images/change-password-32.png")));

    NewPasLayout = new QVBoxLayout(this);
    NewPasLayout->setObjectName("NewPasLayout");
    NewPasLayout->setContentsMargins(11, 11, 11, 11);
    NewPasLayout->setSpacing(6);

    layout2 = new QVBoxLayout();
    layout2->setObjectName("layout2");
    layout2->setSpacing(6);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName("textLabel1");
    layout2->addWidget(textLabel1);
    lineEditNP1 = makeEntry(this, "lineEditNP1");
    layout2->addWidget(lineEditNP1);
    textLabel2 = new QLabel(this);
    textLabel2->setObjectName("textLabel2");
    layout2->addWidget(textLabel2);
    lineEditNP2 = makeEntry(this, "lineEditNP2");
    layout2->addWidget(lineEditNP2);
    lineEditNP3 = makeEntry(this, "lineEditNP3");
    layout2->addWidget(lineEditNP3);
    NewPasLayout->addLayout(layout2);

    layout147 = new QHBoxLayout();
    layout147->setObjectName("layout147");
    layout147->setSpacing(6);
    pushButtonNP1 = makeButton(this, "pushButtonNP1", "start.png");
    layout147->addWidget(pushButtonNP1);
    layout147->addItem(new QSpacerItem(45, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonNP2 = makeButton(this, "pushButtonNP2", "stop.png");
    layout147->addWidget(pushButtonNP2);
    NewPasLayout->addLayout(layout147);

    // Texts are set before the resize so the minimum size hint already counts the label and button
    // texts.
    languageChange();
    resize(QSize(243, 186).expandedTo(minimumSizeHint()));

    connect(pushButtonNP1, &QPushButton::clicked, this, &NewPas::check);
    connect(pushButtonNP2, &QPushButton::clicked, this, &NewPas::reject);
}

void NewPas::languageChange()
{
    setWindowTitle(tr("New Password"));
    textLabel1->setText(tr("Enter old password:"));
    textLabel2->setText(tr("Enter new password:"));
    pushButtonNP1->setText(tr("&Accept"));
    pushButtonNP2->setText(tr("&Cancel"));
}

void NewPas::SetOldPassword(QString password)
{
    currentPassword = password;
}

QString NewPas::GetNewPassword()
{
    return newPassword;
}

bool NewPas::check()
{
    // The first new entry is stored before any test so a passing check leaves it ready for
    // GetNewPassword; refuse undoes it on failure.
    const bool oldMatches = currentPassword == lineEditNP1->text();
    newPassword = lineEditNP2->text();
    if (!oldMatches) {
        refuse(tr("You entered incorrect old password."));
        return false;
    }
    // Only the two new entries are compared with each other, so two empty entries match and an
    // empty new password is accepted.
    if (newPassword != lineEditNP3->text()) {
        refuse(tr("New passwords doesn't match."));
        return false;
    }
    accept();
    return true;
}

void NewPas::refuse(const QString& message)
{
    auto* box = new MessageErr(this, "meser", true, {});
    // The box deletes itself when closed, so each refusal's box is freed without the dialog
    // keeping a pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->ShowText(message, messageColour(MessageRole::InputError));
    box->show();
    newPassword = currentPassword;
}
