/*
 * Builds the editor for a scan table of 20 addresses: four pairs of label and field columns, plus
 * buttons to accept, reject, export and import. setData fills the fields from 4 bytes per address.
 * SaveTable parses every field back into an IpTableImage buffer and then either saves it as the
 * settings file or exports it to a chosen file, reporting any failure through WrongIp. Accept
 * saves to the settings file and closes on success. Export asks before overwriting an existing
 * file, and Import shows a file's contents only if the file reads as a table.
 */
#include "iptable.h"
#include "messages/formbutton.h"

#include "core/iptablefile.h"
#include "core/ipv4.h"
#include "filechooser.h"
#include "messages/infomessage.h"
#include "messages/messagecolours.h"
#include "messages/messageerr.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{

QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    QPushButton* b = makeFormButton(parent, name, icon, QSize(70, 30), QSize(32767, 30));
    b->setAutoDefault(false);
    return b;
}

QVBoxLayout* makeColumn(const char* name)
{
    auto* layout = new QVBoxLayout();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

} // namespace

IPtable::IPtable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "IPtable"));
    setModal(modal);

    // Four groups of five labels and five fields, created group by group so
    // that the focus runs through fields 1 to 20 in order.
    for (int group = 0; group < 4; ++group) {
        // n counts from 1 across the groups: group 1 with i = 0 gives 1*5 + 0 + 1 = 6. All five
        // labels of a group are made before its five fields.
        for (int i = 0; i < 5; ++i) {
            const int n = group * 5 + i + 1;
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("textLabel%1").arg(n));
            m_labels[n - 1] = label;
        }
        for (int i = 0; i < 5; ++i) {
            const int n = group * 5 + i + 1;
            auto* edit = new QLineEdit(this);
            // The first field has no suffix; the others are named _2 to _20.
            edit->setObjectName(n == 1 ? QStringLiteral("lineEditSecIP")
                                       : QStringLiteral("lineEditSecIP_%1").arg(n));
            edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            edit->setMinimumWidth(100);
            m_fields[n - 1] = edit;
        }
    }
    // Points the numbered public members at the widgets just made, so m_fields[i] and the matching
    // member are the same widget. Both lists must stay in order 1 to 20.
    QLabel** labels[kFields] = {&textLabel1,  &textLabel2,  &textLabel3,  &textLabel4,  &textLabel5,
                                &textLabel6,  &textLabel7,  &textLabel8,  &textLabel9,  &textLabel10,
                                &textLabel11, &textLabel12, &textLabel13, &textLabel14, &textLabel15,
                                &textLabel16, &textLabel17, &textLabel18, &textLabel19, &textLabel20};
    QLineEdit** fields[kFields] = {
        &lineEditSecIP,    &lineEditSecIP_2,  &lineEditSecIP_3,  &lineEditSecIP_4,  &lineEditSecIP_5,
        &lineEditSecIP_6,  &lineEditSecIP_7,  &lineEditSecIP_8,  &lineEditSecIP_9,  &lineEditSecIP_10,
        &lineEditSecIP_11, &lineEditSecIP_12, &lineEditSecIP_13, &lineEditSecIP_14, &lineEditSecIP_15,
        &lineEditSecIP_16, &lineEditSecIP_17, &lineEditSecIP_18, &lineEditSecIP_19, &lineEditSecIP_20};
    for (int i = 0; i < kFields; ++i) {
        *labels[i] = m_labels[i];
        *fields[i] = m_fields[i];
    }

    pushButtonIPAcc = makeButton(this, "pushButtonIPAcc", "start.png");
    pushButtonIPRej = makeButton(this, "pushButtonIPRej", "stop.png");
    pushButtonIPExp = makeButton(this, "pushButtonIPExp", nullptr);
    pushButtonIPImp = makeButton(this, "pushButtonIPImp", nullptr);

    IPtableLayout = new QVBoxLayout(this);
    IPtableLayout->setObjectName("IPtableLayout");
    IPtableLayout->setContentsMargins(11, 11, 11, 11);
    IPtableLayout->setSpacing(6);

    layout182 = new QHBoxLayout();
    layout182->setObjectName("layout182");
    layout182->setContentsMargins(0, 0, 0, 0);
    layout182->setSpacing(6);
    layout169 = makeColumn("layout169");
    layout170 = makeColumn("layout170");
    layout171 = makeColumn("layout171");
    layout172 = makeColumn("layout172");
    layout173 = makeColumn("layout173");
    layout174 = makeColumn("layout174");
    layout175 = makeColumn("layout175");
    layout176 = makeColumn("layout176");
    // Group g's labels go into the g-th label column and its fields into the column beside it, so
    // fields 1–5 form the first column and 6–10 the second.
    QVBoxLayout* labelColumns[4] = {layout169, layout171, layout173, layout175};
    QVBoxLayout* fieldColumns[4] = {layout170, layout172, layout174, layout176};
    for (int group = 0; group < 4; ++group) {
        for (int i = 0; i < 5; ++i) {
            labelColumns[group]->addWidget(m_labels[group * 5 + i]);
            fieldColumns[group]->addWidget(m_fields[group * 5 + i]);
        }
        layout182->addLayout(labelColumns[group]);
        layout182->addLayout(fieldColumns[group]);
    }
    IPtableLayout->addLayout(layout182);
    IPtableLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    layout204 = new QHBoxLayout();
    layout204->setObjectName("layout204");
    layout204->setContentsMargins(0, 0, 0, 0);
    layout204->setSpacing(6);
    layout204->addWidget(pushButtonIPAcc);
    layout204->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout204->addWidget(pushButtonIPRej);
    layout204->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout204->addWidget(pushButtonIPExp);
    layout204->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout204->addWidget(pushButtonIPImp);
    IPtableLayout->addLayout(layout204);

    languageChange();
    resize(QSize(583, 218).expandedTo(minimumSizeHint()));

    connect(pushButtonIPAcc, &QPushButton::clicked, this, &IPtable::dosaveIP);
    // Reject closes the window without saving anything.
    connect(pushButtonIPRej, &QPushButton::clicked, this, &IPtable::close);
    connect(pushButtonIPExp, &QPushButton::clicked, this, &IPtable::export_tab);
    connect(pushButtonIPImp, &QPushButton::clicked, this, &IPtable::import);
}

void IPtable::languageChange()
{
    setWindowTitle(tr("IP table for scan"));
    for (int n = 1; n <= kFields; ++n)
        m_labels[n - 1]->setText(tr("IP %1:").arg(n));
    for (QLineEdit* f : m_fields) {
        // The '...' text leaves every digit position of the mask empty. The mask, set through tr,
        // allows four dot-separated groups of up to three optional digits, with a space for each
        // blank.
        f->setText(tr("..."));
        f->setInputMask(tr("000.000.000.000; "));
    }
    pushButtonIPAcc->setText(tr("&Accept"));
    pushButtonIPRej->setText(tr("&Reject"));
    pushButtonIPExp->setText(tr("&Export"));
    pushButtonIPImp->setText(tr("&Import"));
}

bool IPtable::IPTextToBytes(QString text, unsigned char* bytes)
{
    return ::IPTextToBytes(text, bytes);
}

void IPtable::setData(unsigned char* IPtableaddresses)
{
    // Reads 4 * kFields bytes from IPtableaddresses, 4 per field in field order, so the caller
    // must supply all of them.
    for (int n = 0; n < kFields; ++n)
        m_fields[n]->setText(ipBytesToText(IPtableaddresses + 4 * n));
}

bool IPtable::SaveTable(QString fileName, bool exportTable)
{
    // Zeroed first; each field then fills its own 4 bytes at offset 4 * n.
    unsigned char image[IpTableImage::kSize] = {};
    for (int n = 0; n < kFields; ++n) {
        QLineEdit* f = m_fields[n];
        // The first field that does not parse ends the save. It gets focus with its text selected,
        // the error is shown, and no file is written.
        if (!IPTextToBytes(f->text(), image + 4 * n)) {
            f->setFocus();
            f->selectAll();
            WrongIp(tr("You entered wrong  IP  address."));
            return false;
        }
    }
    // exportTable picks the target: true writes fileName through exportFile, false through
    // saveSettings.
    const IpTableImage::FileError error =
        exportTable ? IpTableImage::exportFile(fileName, image) : IpTableImage::saveSettings(fileName, image);
    if (error != IpTableImage::FileError::None) {
        WrongIp(tr("File %1\n can't be written.").arg(fileName));
        return false;
    }
    // Only a settings save emits settingsSaved, carrying the kSize bytes of the image; an export
    // emits nothing.
    if (!exportTable)
        emit settingsSaved(QByteArray(reinterpret_cast<const char*>(image), IpTableImage::kSize));
    return true;
}

void IPtable::dosaveIP()
{
    // The window stays open after a failed save, so the operator can correct the field that
    // WrongIp pointed at.
    if (SaveTable(QString::fromLatin1(IpTableImage::kSettingsFileName), false))
        close();
}

void IPtable::WrongIp(QString textik)
{
    // The box deletes itself when closed, and show() returns at once, so the caller goes on while
    // the message is still on screen.
    auto* box = new MessageErr(this, "errmes", true, {});
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->ShowText(textik, messageColour(MessageRole::IpTableError));
    // The editor's messages are plain text: a file name that looks like
    // markup is shown as it is.
    box->textLabelMeEr->setTextFormat(Qt::PlainText);
    box->show();
}

QString IPtable::chooseOpenFile()
{
    return FileChooser::getOpenFileName(this, tr("Choose a filename with configuration"),
                                        tr("All   (*.*);;IP table   (*.dat)"));
}

QString IPtable::chooseSaveFile()
{
    // The editor asks its own question before it overwrites a file.
    return FileChooser::getSaveFileName(this, tr("Choose a filename to save configuration"),
                                        tr("All   (*.*);;IP Table   (*.dat)"),
                                        QFileDialog::DontConfirmOverwrite);
}

void IPtable::import()
{
    const QString name = chooseOpenFile();
    if (name.isEmpty())
        return;
    // Not zeroed, because setData reads it only when importFile reports no error.
    unsigned char image[IpTableImage::kSize];
    if (IpTableImage::importFile(name, image) == IpTableImage::FileError::None)
        setData(image);
    else
        WrongIp(tr("File %1\n isn't valid IP table.").arg(name));
}

void IPtable::export_tab()
{
    const QString name = chooseSaveFile();
    if (name.isEmpty())
        return;
    // The save dialog was told not to confirm, so this is the only question before an overwrite.
    // Any answer but accept leaves the file untouched.
    if (QFileInfo::exists(name)) {
        InfoMessage question(this, "infomess", true, {});
        question.showText(tr("File %1 exists.\nDo you want rewrite it?").arg(name),
                          messageColour(MessageRole::Question));
        // Plain text, so a file name that looks like markup is shown exactly as it is.
        question.textLabel6->setTextFormat(Qt::PlainText);
        if (question.exec() != QDialog::Accepted)
            return;
    }
    // SaveTable reports its own errors, so its result is not needed here.
    SaveTable(name, true);
}
