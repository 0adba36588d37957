// The configuration editor as the operator meets it: its form, a unit's record
// shown in it, Apply with every check in order, the enabling rules, and the
// block it hands back.
#include "config/config.h"
#include "core/configsample.h"
#include "editorinput.h"
#include "gui/modal.h"
#include "messages/messageerr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBox>

using configsample::put;
using configsample::putText;

using editorinput::colorOf;
using editorinput::retype;
using editorinput::tick;

namespace
{

// Text colour the error box's message label must have; checksInOrder compares it after every
// failed Apply.
const QColor kMessageColor(100, 10, 10);

// Hands the editor a reply of exactly 1024 bytes: the record followed by zeros, so any offset past
// the end of the sample reads as zero. The serial and firmware strings passed here come back as
// label texts in showsRecord.
void load(Config& editor, const QByteArray& record, const QString& password = "abcd")
{
    QByteArray reply = record;
    reply.append(QByteArray(1024 - record.size(), '\0'));
    editor.SetData(reinterpret_cast<unsigned char*>(reply.data()), "001122334455", "1.2.3", password,
                   0x0A4D000A);
}

// Returns only the count GetData reports. The tests read 298 as "a complete block is held" and 0
// as "nothing has been packed yet".
int blockLength(Config& editor)
{
    // 298 is the full block length that every test expects GetData to report.
    QByteArray out(298, '\0');
    return editor.GetData(reinterpret_cast<unsigned char*>(out.data()));
}

QByteArray block(Config& editor)
{
    // Prefilled with 0xEE so that any byte GetData leaves unwritten stands out in a comparison.
    QByteArray out(298, '\xEE');
    const int n = editor.GetData(reinterpret_cast<unsigned char*>(out.data()));
    // Anything short of a full block gives an empty array. For example, after Cancel GetData
    // reports 0, so a check of !isEmpty() proves Apply packed a block.
    return n == 298 ? out : QByteArray();
}

} // namespace

// QTest runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestConfigEditor : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void everyPageShowsWhole();
    void fieldsTakeWhatTheyMay();
    void showsRecord();
    void showsNoChoiceForUnknownValues();
    void applyWithoutEditWritesRecordBack();
    void checksInOrder();
    void phoneRule_data();
    void phoneRule();
    void disabledGroupStillChecked();
    void failedApplyKeepsBlock();
    void reopensOnPageOfLastFailure();
    void switchModeRules_data();
    void switchModeRules();
    void autoRestartRules();
    void cancelRejects();
};

// Checks the bare form before any record arrives: names, titles, sizes, default choices, ranges
// and the error box.
void TestConfigEditor::form()
{
    // Constructed without a name, the object takes "Config" as its name.
    Config unnamed;
    QCOMPARE(unnamed.objectName(), QString("Config"));

    // The constructor takes a parent, an object name and the modal flag.
    Config editor(nullptr, "Configure", true);
    QCOMPARE(editor.objectName(), QString("Configure"));
    QVERIFY(editor.isModal());
    QCOMPARE(editor.windowTitle(), QString("Configuration"));
    // Only a lower bound is checked, so a larger font or style may grow the dialog.
    QVERIFY(editor.width() >= 582 && editor.height() >= 566);
    QCOMPARE(editor.toolBox1->count(), 4);
    // The titles are compared verbatim, including the leading space of the second one.
    const QStringList titles{"Network", " GSM gateway settings", "IP setting", "SNMP"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(editor.toolBox1->itemText(i), titles[i]);
    QCOMPARE(editor.toolBox1->currentIndex(), 0);
    // The leading space and the tab belong to these titles as shown.
    QCOMPARE(editor.groupBox17->title(), QString(" Relay 0 switch to off"));
    QCOMPARE(editor.groupBox18->title(), QString("\tRelay 1 switch to off"));
    // The label shows a bare "&" and has no buddy, so it gives focus to nothing.
    QCOMPARE(editor.textLabel2_4->text(), QString("&"));
    QCOMPARE(editor.textLabel2_4->buddy(), nullptr);
    QCOMPARE(editor.pushButtonOK->text(), QString("&Apply"));
    QCOMPARE(editor.pushButtonOK->toolTip(), QString("Save changes"));
    QCOMPARE(editor.pushButtonCancel->text(), QString("&Cancel"));
    QCOMPARE(editor.pushButtonCancel->toolTip(), QString("Undo changes"));
    // Equal minimum and maximum sizes fix Apply at 80 by 30.
    QCOMPARE(editor.pushButtonOK->minimumSize(), QSize(80, 30));
    QCOMPARE(editor.pushButtonOK->maximumSize(), QSize(80, 30));
    // With autoDefault off, this button does not become the default button when it takes focus, so
    // Enter does not press it.
    QVERIFY(!editor.pushButtonChanPass->autoDefault());
    // The serial label is blue and stays empty until load supplies a serial.
    QCOMPARE(colorOf(editor.textLabelSN), QColor(0, 0, 255));
    QVERIFY(editor.textLabelSN->text().isEmpty());

    // Initial states, before any record.
    for (QLineEdit* field : {editor.lineEditN_IP, editor.lineEditN_Mask, editor.lineEditE0GW,
                             editor.lineEditN_GW, editor.lineEditE1NM, editor.lineEditE1GW,
                             editor.lineEditN_IPL, editor.lineEditPIP1, editor.lineEditPIP2}) {
        // An empty address field shows its four groups as bare dots; fieldsTakeWhatTheyMay shows
        // "10" becoming "10...".
        QCOMPARE(field->text(), QString("..."));
        QCOMPARE(field->minimumWidth(), 100);
    }
    for (QRadioButton* checked : {editor.radioButtonTOS2, editor.radioButtonTOS4, editor.radioButtonSplit,
                                  editor.radioButtonET11, editor.radioButtonET21, editor.radioButtonIPE,
                                  editor.radioButtonSW0F, editor.radioButtonSW1F, editor.radioButtonSOFF})
        QVERIFY2(checked->isChecked(), qPrintable(checked->objectName()));
    // The group starts enabled even though radioButtonTOS2 starts checked. In the other tests it
    // is disabled only after a load or a click.
    QVERIFY(editor.groupBox6->isEnabled());
    QCOMPARE(editor.spinBoxPI->value(), 1);

    // Ranges and suffixes: Qt's default maximum of 99 would clip the record.
    struct Spin {
        QSpinBox* box;
        int maximum;
        QString suffix;
    };
    for (const Spin& s : {Spin{editor.spinBoxTCP1, 65535, ""}, Spin{editor.spinBoxTCP2, 65535, ""},
                          Spin{editor.spinBoxPI, 65535, " s"}, Spin{editor.spinBoxRep, 255, ""},
                          Spin{editor.spinBoxCNT, 255, ""}, Spin{editor.spinBoxTI, 65535, " s"},
                          Spin{editor.spinBoxTII, 255, " s"}, Spin{editor.spinBoxAR0, 65535, " min"},
                          Spin{editor.spinBoxAR1, 65535, " min"}}) {
        // Every spin box starts at zero, so no field of the record is clipped from below either.
        QCOMPARE(s.box->minimum(), 0);
        QCOMPARE(s.box->maximum(), s.maximum);
        QCOMPARE(s.box->suffix(), s.suffix);
    }

    // The SNMP password is a community string the operator has to read: it
    // echoes as typed, like every other field of the editor.
    const QList<QLineEdit*> edits = editor.toolBox1->findChildren<QLineEdit*>();
    // The SNMP password field lives inside the tool box, so the echo check below covers it.
    QVERIFY(edits.contains(editor.lineEditSPSW));
    for (QLineEdit* edit : edits)
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    // The error box exists before any Apply and stays hidden; every failed check shows this same
    // instance.
    QVERIFY(editor.errorBox());
    QCOMPARE(editor.errorBox()->objectName(), QString("mse"));
    QVERIFY(!editor.errorBox()->isVisible());
}

void TestConfigEditor::everyPageShowsWhole()
{
    // The tool box puts each page in a scroll area; none may need scrolling
    // sideways, whatever the font, on a screen of ordinary size.
    Config editor;
    // The editor must be shown and exposed before layouts and scroll bars reflect real sizes.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    for (int i = 0; i < editor.toolBox1->count(); ++i) {
        editor.toolBox1->setCurrentIndex(i);
        QWidget* page = editor.toolBox1->widget(i);
        // A QScrollArea's widget sits inside its viewport, so the area is the page's grandparent.
        auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        QVERIFY(area);
        // Polls, because scroll-bar visibility settles only after the layout events have run.
        QTRY_VERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(editor.toolBox1->itemText(i)));
    }
}

void TestConfigEditor::fieldsTakeWhatTheyMay()
{
    Config editor;
    struct Limit {
        QLineEdit* field;
        int length;
    };
    for (const Limit& l :
         {Limit{editor.lineEditN_Name, 14}, Limit{editor.lineEditG1, 9}, Limit{editor.lineEditG8, 9},
          Limit{editor.lineEditSMS, 19}, Limit{editor.lineEditSMS2, 19}, Limit{editor.lineEditSPSW, 10}}) {
        // Twenty-five characters exceed every limit, so the text left shows each field's cap.
        retype(l.field, QString(25, 'x'));
        QCOMPARE(l.field->text(), QString(l.length, 'x'));
    }

    // The MAC fields take hexadecimal digits only, twelve at most.
    retype(editor.lineEditMacNML, "12G4abXYcdEF0123456");
    QCOMPARE(editor.lineEditMacNML->text(), QString("124abcdEF012"));
    retype(editor.lineEditMac, "0123456789abcdef");
    QCOMPARE(editor.lineEditMac->text(), QString("0123456789ab"));

    // An address field takes digits, three to a group; empty groups stay empty.
    retype(editor.lineEditN_IP, "1921.168.x1");
    QCOMPARE(editor.lineEditN_IP->text(), QString("192.1.168.1"));
    retype(editor.lineEditN_Mask, "10");
    QCOMPARE(editor.lineEditN_Mask->text(), QString("10..."));
}

void TestConfigEditor::showsRecord()
{
    Config editor;
    QByteArray record = configsample::record();
    putText(record, 28, "0123456789"); // a phone number that fills its field
    // Offset 196 holds the SNMP mode; a value of 2 selects radioButtonSRW.
    put(record, 196, {2});
    // Bytes 213 and 214 form the big-endian restart interval of relay 0. 0xFFFF gives 65535, the
    // box's maximum, which only passes because the maximum was raised.
    put(record, 213, {0xFF, 0xFF});
    load(editor, record);

    QCOMPARE(editor.textLabelSN->text(), QString("001122334455"));
    QCOMPARE(editor.textLabelFSN->text(), QString("1.2.3"));
    QCOMPARE(editor.lineEditN_IP->text(), QString("192.168.1.20"));
    QCOMPARE(editor.lineEditN_GW->text(), QString("10.0.0.20"));
    QCOMPARE(editor.lineEditE1GW->text(), QString("10.0.0.254"));
    QCOMPARE(editor.lineEditMac->text(), QString("02ABCDEF0123"));
    QCOMPARE(editor.lineEditMac2->text(), QString("00000000002A"));
    // The record holds ten digits at offset 28, but the field shows only nine.
    QCOMPARE(editor.lineEditG1->text(), QString("012345678"));
    QCOMPARE(editor.lineEditN_Name->text(), QString("Station"));
    QCOMPARE(editor.lineEditSPSW->text(), QString("public"));
    QCOMPARE(editor.spinBoxAR0->value(), 65535);
    QCOMPARE(editor.spinBoxTCP2->value(), 443);
    QVERIFY(editor.checkBoxPE1->isChecked());
    QVERIFY(!editor.checkBoxPE2->isChecked());
    QVERIFY(editor.radioButtonBridge->isChecked());
    QVERIFY(editor.radioButtonBA1->isChecked());
    QVERIFY(editor.radioButtonBO2->isChecked());
    QVERIFY(editor.radioButtonSRW->isChecked());
    QVERIFY(editor.radioButtonIPNE->isChecked());
    QVERIFY(editor.radioButtonSW0F->isChecked());
    QVERIFY(editor.radioButtonTOS1->isChecked());
    QVERIFY(editor.radioButtonTOS4->isChecked());
}

// Out-of-range values in the record leave every button of their groups unchecked.
void TestConfigEditor::showsNoChoiceForUnknownValues()
{
    Config editor;
    QByteArray record = configsample::record();
    put(record, 148, {5}); // ethernet type
    put(record, 149, {7}); // relay 0 off-condition
    put(record, 196, {9}); // SNMP mode
    load(editor, record);
    for (QRadioButton* b : {editor.radioButtonSplit, editor.radioButtonBridge, editor.radioButtonET11,
                            editor.radioButtonET12, editor.radioButtonBA1, editor.radioButtonBO1,
                            editor.radioButtonSOFF, editor.radioButtonSRO, editor.radioButtonSRW})
        QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));

    // Unchanged, Bridge is written for the type, Eth0 for the condition, and
    // the SNMP mode goes back as the unit sent it.
    editor.DoConfigure();
    const QByteArray out = block(editor);
    QVERIFY(!out.isEmpty());
    // The unknown values 5 and 7 come back as 1 and 0, while the SNMP mode 9 is echoed unchanged.
    QCOMPARE(int(quint8(out[148])), 1);
    QCOMPARE(int(quint8(out[149])), 0);
    QCOMPARE(int(quint8(out[196])), 9);
}

void TestConfigEditor::applyWithoutEditWritesRecordBack()
{
    Config editor;
    QByteArray record = configsample::record();
    putText(record, 28, "0123456789");       // full width: the field shows nine of them
    putText(record, 181, "FifteenCharName"); // and fourteen of these
    put(record, 220, {1});                   // switch 0 ticks on start with its relay OFF
    load(editor, record, "secret");

    // The return value of execWith is compared with QDialog result codes; here Apply alone must
    // accept.
    QCOMPARE(execWith(editor, [](Config* e) { QTest::mouseClick(e->pushButtonOK, Qt::LeftButton); }),
             int(QDialog::Accepted));
    // Only the password field is expected to change, set from the "secret" given to load.
    QByteArray expected = configsample::withPassword(record, "c2VjcmV0");
    // The nine digits the field kept are written back with a terminating zero in the tenth byte.
    putText(expected, 28, QByteArray("012345678\0", 10));
    putText(expected, 181, QByteArray("FifteenCharNam\0", 15));
    put(expected, 218, {0}); // ticking on start forces ON
    // Compared as spaced hex so that a mismatch shows the differing offset. The first 261 bytes
    // follow the record.
    QCOMPARE(block(editor).left(261).toHex(' '), expected.toHex(' '));
    // 298 − 261 leaves 37 trailing bytes, all of which must be zero.
    QCOMPARE(block(editor).mid(261), QByteArray(37, '\0'));
}

// Every field bad at once: each Apply reports the first bad field in record
// order, on its page, with the focus in it; correcting it reveals the next.
void TestConfigEditor::checksInOrder()
{
    Config editor;
    load(editor, configsample::record());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // Clearing every address and MAC field makes each of them fail its check.
    for (QLineEdit* f :
         {editor.lineEditN_IP, editor.lineEditN_Mask, editor.lineEditN_GW, editor.lineEditN_IPL,
          editor.lineEditPIP1, editor.lineEditPIP2, editor.lineEditE1NM, editor.lineEditE0GW,
          editor.lineEditE1GW, editor.lineEditMacNML, editor.lineEditMac, editor.lineEditMac2})
        f->clear();
    // Each length is wrong for its field: a number must have nine digits, or another accepted
    // form, to pass.
    retype(editor.lineEditG1, "12345678");
    retype(editor.lineEditG2, "1234");
    retype(editor.lineEditG3, "1");
    retype(editor.lineEditG4, "12");
    retype(editor.lineEditG5, "123");
    retype(editor.lineEditG6, "1234567");
    retype(editor.lineEditG7, "12345");
    retype(editor.lineEditG8, "123456");
    // Switching switch 1 to ethernet enables groupBox7 before Apply, so PIP2 is checked in its
    // turn.
    editor.toolBox1->setCurrentIndex(2);
    tick(editor.radioButtonTOS3); // the sample's switch 1 ticks on start
    QVERIFY(editor.groupBox7->isEnabled());

    const QString ip = "You entered wrong IP address.";
    const QString mac = "You entered wrong MAC address.";
    const QString sms = "You entered wrong SMS number.";
    const QString ring = "You entered wrong Ring number.";
    const QString none = "You have to enter at least one number.";
    struct Step {
        QString message;
        int page;
        QLineEdit* focus;
        QLineEdit* fix;
        QString text;
    };
    // Each step names the message, the page and the field that should hold focus, then the edit
    // that clears that failure. Where the message is "at least one number", the fix may go into
    // the other field of the pair, as with G1 then G2.
    const QList<Step> steps{
        {ip, 0, editor.lineEditN_IP, editor.lineEditN_IP, "10.0.0.1"},
        {"You entered wrong Net Mask  address.", 0, editor.lineEditN_Mask, editor.lineEditN_Mask,
         "255.0.0.0"},
        {"You entered wrong Gateway address.", 0, editor.lineEditN_GW, editor.lineEditN_GW, "10.1.0.1"},
        {mac, 0, editor.lineEditMacNML, editor.lineEditMacNML, "1A"},
        {ip, 0, editor.lineEditN_IPL, editor.lineEditN_IPL, "10.0.0.2"},
        {mac, 0, editor.lineEditMac, editor.lineEditMac, "0123456789AB"},
        {sms, 1, editor.lineEditG1, editor.lineEditG1, "abc"},
        {sms, 1, editor.lineEditG2, editor.lineEditG2, ""},
        {none, 1, editor.lineEditG1, editor.lineEditG2, "123456789"},
        {ring, 1, editor.lineEditG3, editor.lineEditG3, ""},
        {ring, 1, editor.lineEditG4, editor.lineEditG4, "x"},
        {none, 1, editor.lineEditG3, editor.lineEditG3, "987654321"},
        {sms, 1, editor.lineEditG5, editor.lineEditG5, ""},
        {sms, 1, editor.lineEditG6, editor.lineEditG6, ""},
        {none, 1, editor.lineEditG5, editor.lineEditG6, "111111111"},
        {ring, 1, editor.lineEditG7, editor.lineEditG7, ""},
        {ring, 1, editor.lineEditG8, editor.lineEditG8, ""},
        {none, 1, editor.lineEditG7, editor.lineEditG7, "222222222"},
        {ip, 2, editor.lineEditPIP1, editor.lineEditPIP1, "10.2.0.1"},
        {ip, 2, editor.lineEditPIP2, editor.lineEditPIP2, "10.2.0.2"},
        {ip, 0, editor.lineEditE1NM, editor.lineEditE1NM, "255.255.0.0"},
        {ip, 0, editor.lineEditE0GW, editor.lineEditE0GW, "10.0.0.254"},
        {ip, 0, editor.lineEditE1GW, editor.lineEditE1GW, "10.1.0.254"},
        {mac, 0, editor.lineEditMac2, editor.lineEditMac2, "2A"},
    };
    MessageErr* box = editor.errorBox();
    for (int i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // A step number and field name make a failed assertion point to its step.
        const QByteArray where = QByteArray::number(i + 1) + " " + s.focus->objectName().toLatin1();
        QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
        QVERIFY2(box->isVisible(), where);
        QVERIFY2(editor.isVisible(), where);
        QCOMPARE(box->textLabelMeEr->text(), s.message);
        QCOMPARE(colorOf(box->textLabelMeEr), kMessageColor);
        QCOMPARE(editor.toolBox1->currentIndex(), s.page);
        QVERIFY2(editor.focusWidget() == s.focus, where + " has not the focus");
        // The whole text is selected, starting at 0, so the operator's typing replaces it. An
        // empty text has no selection, so the start is -1.
        QCOMPARE(s.focus->selectionStart(), s.focus->text().isEmpty() ? -1 : 0);
        QCOMPARE(s.focus->selectedText().size(), s.focus->displayText().size());
        // Closed each round, so the next visibility check sees a fresh report.
        box->close();
        retype(s.fix, s.text);
    }
    // Once every field is corrected, Apply hides the box and the editor and accepts.
    QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
    QVERIFY(!box->isVisible());
    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const QByteArray out = block(editor);
    QCOMPARE(out.mid(0, 4), QByteArray("\x0A\x00\x00\x01", 4));
    // The two digits "1A" typed into MacNML are packed right-aligned into six bytes at offset 12,
    // with leading zeros.
    QCOMPARE(out.mid(12, 6), QByteArray("\0\0\0\0\0\x1A", 6));
    // Letters-only "abc" failed only the "at least one number" check and is still packed,
    // zero-padded to ten bytes.
    QCOMPARE(out.mid(28, 10), QByteArray("abc\0\0\0\0\0\0\0", 10));
    QCOMPARE(out.mid(58, 10), QByteArray("x\0\0\0\0\0\0\0\0\0", 10));
    // Mac2's "2A" lands right-aligned at offset 255, just as showsRecord displays "00000000002A".
    QCOMPARE(out.mid(255, 6), QByteArray("\0\0\0\0\0\x2A", 6));
}

void TestConfigEditor::phoneRule_data()
{
    QTest::addColumn<QString>("g1");
    QTest::addColumn<QString>("g2");
    QTest::addColumn<QString>("message"); // empty: Apply accepts
    QTest::addColumn<bool>("onSecond");   // the focus goes to the second field

    const QString wrong = "You entered wrong SMS number.";
    const QString none = "You have to enter at least one number.";
    // clang-format off
    QTest::newRow("9 digits") << "123456789" << "" << "" << false;
    QTest::newRow("8 digits") << "12345678" << "" << wrong << false;
    QTest::newRow("1 digit") << "1" << "123456789" << wrong << false;
    QTest::newRow("digits and a letter") << "1234567a" << "123456789" << "" << false;
    QTest::newRow("letters only") << "abcdefghi" << "" << none << false;
    QTest::newRow("both empty") << "" << "" << none << false;
    QTest::newRow("second of 9 digits") << "" << "987654321" << "" << false;
    // This is the only row whose failure puts the focus in the second field.
    QTest::newRow("second of 8 digits") << "" << "98765432" << wrong << true;
    // clang-format on
}

void TestConfigEditor::phoneRule()
{
    QFETCH(QString, g1);
    QFETCH(QString, g2);
    QFETCH(QString, message);
    QFETCH(bool, onSecond);
    Config editor;
    load(editor, configsample::record());
    // The lambda runs while the editor is open. A failing row checks the message, the page and the
    // focus after clicking Apply.
    const int result = execWith(editor, [&](Config* e) {
        retype(e->lineEditG1, g1);
        retype(e->lineEditG2, g2);
        QTest::mouseClick(e->pushButtonOK, Qt::LeftButton);
        // An accepted row has nothing more to check inside the dialog.
        if (message.isEmpty())
            return;
        QVERIFY(e->errorBox()->isVisible());
        QCOMPARE(e->errorBox()->textLabelMeEr->text(), message);
        QCOMPARE(e->toolBox1->currentIndex(), 1);
        QCOMPARE(e->focusWidget(), onSecond ? e->lineEditG2 : e->lineEditG1);
    });
    // A row with a message ends Rejected; a row without one ends Accepted.
    QCOMPARE(result, int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    if (message.isEmpty())
        QCOMPARE(block(editor).mid(28, 10), g1.toLatin1() + QByteArray(10 - g1.size(), '\0'));
}

void TestConfigEditor::disabledGroupStillChecked()
{
    Config editor;
    QByteArray record = configsample::record();
    // Offset 220 set to 1 makes switch 0 tick on start, and after load groupBox6 is disabled.
    put(record, 220, {1}); // switch 0 ticks on start: its watch target is disabled
    load(editor, record);
    const int result = execWith(editor, [](Config* e) {
        QVERIFY(!e->groupBox6->isEnabled());
        e->lineEditPIP1->clear();
        QCOMPARE(e->lineEditPIP1->text(), QString("..."));
        QTest::mouseClick(e->pushButtonOK, Qt::LeftButton);
        QVERIFY(e->errorBox()->isVisible());
        QCOMPARE(e->errorBox()->textLabelMeEr->text(), QString("You entered wrong IP address."));
        // The failure is reported on page 2 even though the field sits in a disabled group.
        QCOMPARE(e->toolBox1->currentIndex(), 2);
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestConfigEditor::failedApplyKeepsBlock()
{
    Config editor;
    load(editor, configsample::record());
    editor.show();
    // A valid sample packs a full block on the first Apply.
    QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
    const QByteArray first = block(editor);
    QVERIFY(!first.isEmpty());

    // A failed pack leaves the length of the last complete one: the block
    // only leaves the editor after Apply accepted, so nothing stale is sent.
    load(editor, configsample::record());
    editor.show();
    editor.lineEditE1GW->clear();
    QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
    QVERIFY(editor.errorBox()->isVisible());
    QCOMPARE(blockLength(editor), 298);
    editor.errorBox()->close();

    // A fresh editor that has never packed reports 0 when its first Apply fails at the first
    // check.
    Config fresh;
    load(fresh, configsample::record());
    fresh.show();
    fresh.lineEditN_IP->clear();
    QTest::mouseClick(fresh.pushButtonOK, Qt::LeftButton);
    QCOMPARE(blockLength(fresh), 0);
    fresh.errorBox()->close();
}

void TestConfigEditor::reopensOnPageOfLastFailure()
{
    Config editor;
    load(editor, configsample::record());
    execWith(editor, [](Config* e) {
        // The first opening starts on the Network page.
        QCOMPARE(e->toolBox1->currentIndex(), 0);
        // With both ring numbers empty, Apply fails with "at least one number" on page 1.
        e->lineEditG3->clear();
        e->lineEditG4->clear();
        QTest::mouseClick(e->pushButtonOK, Qt::LeftButton);
        QCOMPARE(e->toolBox1->currentIndex(), 1);
        e->errorBox()->close();
        QTest::mouseClick(e->pushButtonCancel, Qt::LeftButton);
    });
    // Neither load nor Cancel resets the page, so the next opening shows page 1.
    load(editor, configsample::record());
    int page = -1;
    execWith(editor, [&page](Config* e) { page = e->toolBox1->currentIndex(); });
    QCOMPARE(page, 1);
}

void TestConfigEditor::switchModeRules_data()
{
    QTest::addColumn<int>("which");
    // clang-format off
    QTest::newRow("switch 0") << 0;
    QTest::newRow("switch 1") << 1;
    // clang-format on
}

void TestConfigEditor::switchModeRules()
{
    QFETCH(int, which);
    Config editor;
    load(editor, configsample::record());
    // Picks the matching ethernet, tick-on-start, target group, off and on widgets for the switch
    // in this row.
    QRadioButton* ethernet = which == 0 ? editor.radioButtonTOS1 : editor.radioButtonTOS3;
    QRadioButton* tickOnStart = which == 0 ? editor.radioButtonTOS2 : editor.radioButtonTOS4;
    QGroupBox* target = which == 0 ? editor.groupBox6 : editor.groupBox7;
    QRadioButton* off = which == 0 ? editor.radioButtonSW0F : editor.radioButtonSW1F;
    QRadioButton* on = which == 0 ? editor.radioButtonSW0N : editor.radioButtonSW1N;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.toolBox1->setCurrentIndex(2);

    tick(ethernet);
    tick(off);
    QVERIFY(off->isChecked());
    QVERIFY(target->isEnabled());

    // Tick-on-start disables the target and the off button, and moves the relay's choice to on.
    tick(tickOnStart);
    QVERIFY(!target->isEnabled());
    QVERIFY(!off->isEnabled());
    QVERIFY(on->isChecked());
    QVERIFY(!off->isChecked());

    // A click on the button already checked applies the rules again.
    target->setEnabled(true);
    tick(tickOnStart);
    QVERIFY(!target->isEnabled());

    // Going back to ethernet re-enables the widgets, but leaves on checked; the earlier off choice
    // is not restored.
    tick(ethernet);
    QVERIFY(target->isEnabled());
    QVERIFY(off->isEnabled());
    QVERIFY(on->isChecked());
}

void TestConfigEditor::autoRestartRules()
{
    Config editor;
    QByteArray record = configsample::record();
    // Offset 212 is relay 0's restart flag and 215 is relay 1's; 0 leaves a spin box disabled and
    // 1 enables it.
    put(record, 212, {0});
    put(record, 215, {1});
    load(editor, record);
    QVERIFY(!editor.spinBoxAR0->isEnabled());
    QVERIFY(editor.spinBoxAR1->isEnabled());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.toolBox1->setCurrentIndex(2);

    tick(editor.checkBoxAR0);
    QVERIFY(editor.spinBoxAR0->isEnabled());
    // 4242 is 0x1092, expected below as bytes 10 92 after the cleared flag.
    editor.spinBoxAR0->setValue(4242);
    tick(editor.checkBoxAR0);
    QVERIFY(!editor.spinBoxAR0->isEnabled());
    tick(editor.checkBoxAR1);
    QVERIFY(!editor.spinBoxAR1->isEnabled());

    // A disabled interval is still packed.
    QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
    const QByteArray out = block(editor);
    QCOMPARE(out.mid(212, 3), QByteArray("\x00\x10\x92", 3));
    // Relay 1's flag is cleared, while its interval keeps the sample's value of 0x001E, which is
    // 30.
    QCOMPARE(out.mid(215, 3), QByteArray("\x00\x00\x1E", 3));
}

void TestConfigEditor::cancelRejects()
{
    Config editor;
    load(editor, configsample::record());
    const int result = execWith(editor, [](Config* e) {
        // An edit followed by Cancel must neither accept nor pack.
        retype(e->lineEditN_Name, "Changed");
        QTest::mouseClick(e->pushButtonCancel, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // Cancel leaves no packed block, so GetData reports 0.
    QCOMPARE(blockLength(editor), 0);
}

// QTEST_MAIN supplies main, creating the application and running every test slot.
QTEST_MAIN(TestConfigEditor)
#include "tst_config_editor.moc"
