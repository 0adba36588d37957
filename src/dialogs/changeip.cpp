/*
 * Builds the prompt for a unit's new address: a read-only field with the present address, a field
 * for the new one, and Apply and Cancel buttons that accept and reject the dialog. The caller
 * shows the old address through L1text, runs the dialog, then calls GetNewIP. GetNewIP parses the
 * typed text and either returns the address or opens an error box and returns 0.
 */
#include "changeip.h"
#include "messages/formbutton.h"

#include "core/ipv4.h"
#include "core/localnetworks.h"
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

QLineEdit* makeAddressField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    field->setMinimumWidth(100);
    return field;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    QPushButton* b = makeFormButton(parent, name, icon, QSize(70, 30), QSize(32767, 30));
    // With no auto-default button, pressing Enter in an address field presses neither Apply nor
    // Cancel.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ChangeIP::ChangeIP(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "ChangeIP"));
    setModal(modal);
    setWindowIcon(QIcon(QStringLiteral(":/images/properties.png")));

    ChangeIPLayout = new QVBoxLayout(this);
    ChangeIPLayout->setObjectName("ChangeIPLayout");
    ChangeIPLayout->setContentsMargins(11, 11, 11, 11);
    ChangeIPLayout->setSpacing(6);

    layout286 = new QVBoxLayout();
    layout286->setObjectName("layout286");
    layout286->setSpacing(6);

    layout189 = new QHBoxLayout();
    layout189->setObjectName("layout189");
    layout189->setSpacing(6);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName("textLabel1");
    layout189->addWidget(textLabel1);
    lineEditOldIP = makeAddressField(this, "lineEditOldIP");
    lineEditOldIP->setReadOnly(true);
    layout189->addWidget(lineEditOldIP);
    layout286->addLayout(layout189);

    layout190 = new QHBoxLayout();
    layout190->setObjectName("layout190");
    layout190->setSpacing(6);
    textLabel2 = new QLabel(this);
    textLabel2->setObjectName("textLabel2");
    layout190->addWidget(textLabel2);
    lineEditNewIP = makeAddressField(this, "lineEditNewIP");
    layout190->addWidget(lineEditNewIP);
    layout286->addLayout(layout190);
    ChangeIPLayout->addLayout(layout286);

    layout185 = new QHBoxLayout();
    layout185->setObjectName("layout185");
    layout185->setSpacing(6);
    pushButtonN1 = makeButton(this, "pushButtonN1", "start.png");
    layout185->addWidget(pushButtonN1);
    layout185->addItem(new QSpacerItem(90, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonN2 = makeButton(this, "pushButtonN2", "stop.png");
    layout185->addWidget(pushButtonN2);
    ChangeIPLayout->addLayout(layout185);

    // Sets every visible text and also empties both address fields, so it has to run before any
    // L1text call.
    languageChange();
    resize(QSize(276, 129).expandedTo(minimumSizeHint()));

    connect(pushButtonN1, &QPushButton::clicked, this, &ChangeIP::accept);
    connect(pushButtonN2, &QPushButton::clicked, this, &ChangeIP::reject);

    // Puts the cursor in the new-address field, ready for typing.
    init();
}

void ChangeIP::init()
{
    lineEditOldIP->deselect();
    lineEditNewIP->setFocus();
}

void ChangeIP::L1text(QString text)
{
    lineEditOldIP->setText(text);
}

bool ChangeIP::IPTextToBytes(QString text, unsigned char* bytes)
{
    // Passes the text to the free function of the same name; the leading :: keeps the call from
    // landing back in this member.
    return ::IPTextToBytes(text, bytes);
}

quint32 ChangeIP::GetNewIP()
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (IPTextToBytes(lineEditNewIP->text(), bytes)) {
        // Every unit that hears the change takes the address: one that no
        // unit can be reached at, such as the broadcast address of one of
        // this machine's networks, is refused like a typing error. 0.0.0.0
        // stays the quiet "no new address".
        const quint32 value = BytesToIP(bytes);
        if (value == 0 || (isUnitAddress(value) && !isBroadcastAddress(value)))
            return value;
    }

    lineEditNewIP->setFocus();
    lineEditNewIP->selectAll();
    // The field's text is selected before the box opens, so the operator can retype at once.
    // show() returns immediately, so GetNewIP returns 0 while the message is still up.
    auto* box = new MessageErr(this, "mse", true, {});
    // The box goes when the operator closes it; until then it keeps the prompt.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->ShowText(tr("You entered wrong IP address."), messageColour(MessageRole::AddressError));
    box->show();
    return 0;
}

void ChangeIP::languageChange()
{
    setWindowTitle(tr("Change IP"));
    textLabel1->setText(tr("Old IP address:"));
    // Empties the fields as well, so calling this after L1text would wipe the old address shown.
    lineEditOldIP->setText(QString());
    textLabel2->setText(tr("New IP address:"));
    lineEditNewIP->setText(QString());
    pushButtonN1->setText(tr("&Apply"));
    pushButtonN2->setText(tr("&Cancel"));
}
