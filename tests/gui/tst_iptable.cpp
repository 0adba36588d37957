// The IP table editor: its form, and the settings file and IP table files
// as the operator meets them through the IP table button, Accept, Export and
// Import.
#include "core/fileaccess.h"
#include "dialogs/filechooser.h"
#include "dialogs/iptable.h"
#include "guitestbase.h"
#include "iptablehelpers.h"
#include "messages/infomessage.h"
#include "messages/messageerr.h"
#include "scanhelpers.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ipedit;
using scan::typeInto;
using testfiles::contents;
using testfiles::pattern;
using testfiles::put;
using testfiles::Start;

// Drives the IP table editor through the main window that GuiTestBase supplies. Each slot first
// prepares the settings file kSettings with put, and sometimes an export or import file too. It
// then opens the editor with the IP table button, types into fields and clicks a button.
// Afterwards it checks the files on disk, the field texts, the window's in-memory table and the
// MessageErr boxes that shownErrors finds. Data-driven slots pair a _data function with its test
// through QFETCH. importTable relies on the same editor object coming back when the editor is
// opened a second time.
class TestIPtable : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void setData();
    void openAndAccept_data();
    void openAndAccept();
    void fields_data();
    void fields();
    void firstBadFieldIsReported();
    void acceptWithFailingSync_data();
    void acceptWithFailingSync();
    void exportTable_data();
    void exportTable();
    void exportOverOtherKinds_data();
    void exportOverOtherKinds();
    void importTable_data();
    void importTable();
    void memoryTableFollowsSaves();

  private:
    // Opens the editor through the main window's IP table button.
    IPtable* open();
};

// Returns null when the click leaves the editor hidden, so each caller's QVERIFY(editor) fails the
// test instead of driving a dialog that never showed.
IPtable* TestIPtable::open()
{
    QTest::mouseClick(m_window->pushButtonIP, Qt::LeftButton);
    IPtable* editor = m_window->ipTableEditor();
    return editor && editor->isVisible() ? editor : nullptr;
}

void TestIPtable::form()
{
    // A default-built IPtable keeps the class name as its object name and is modeless. The
    // window's own editor, checked next, is renamed "iptable", modal and starts hidden.
    IPtable unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("IPtable"));
    QVERIFY(!unnamed.isModal());

    IPtable* editor = m_window->ipTableEditor();
    QCOMPARE(editor->objectName(), QStringLiteral("iptable"));
    QVERIFY(editor->isModal());
    QVERIFY(editor->isHidden());
    QCOMPARE(editor->windowTitle(), QStringLiteral("IP table for scan"));
    QVERIFY(editor->width() >= 583 && editor->height() >= 218);
    // Field 1 is named lineEditSecIP and every other field lineEditSecIP_n, and field(n) must
    // return that same widget. With the mask and no digits, text() keeps only the three dots while
    // displayText() shows the blank places as spaces.
    for (int n = 1; n <= IPtable::kFields; ++n) {
        auto* label = editor->findChild<QLabel*>(QStringLiteral("textLabel%1").arg(n));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("IP %1:").arg(n));
        const QString fieldName =
            n == 1 ? QStringLiteral("lineEditSecIP") : QStringLiteral("lineEditSecIP_%1").arg(n);
        QLineEdit* field = editor->findChild<QLineEdit*>(fieldName);
        QCOMPARE(field, editor->field(n));
        QCOMPARE(field->text(), QStringLiteral("..."));
        QCOMPARE(field->inputMask(), QStringLiteral("000.000.000.000"));
        QCOMPARE(field->displayText(), QStringLiteral("   .   .   .   "));
        QVERIFY(field->minimumWidth() >= 100);
    }
    const QList<QPair<QPushButton*, QString>> buttons = {
        {editor->pushButtonIPAcc, QStringLiteral("&Accept")},
        {editor->pushButtonIPRej, QStringLiteral("&Reject")},
        {editor->pushButtonIPExp, QStringLiteral("&Export")},
        {editor->pushButtonIPImp, QStringLiteral("&Import")}};
    // All four buttons share the same mnemonic-style captions, no autoDefault and a 70x30 minimum
    // size.
    for (const auto& b : buttons) {
        QCOMPARE(b.first->text(), b.second);
        QVERIFY(!b.first->autoDefault());
        QCOMPARE(b.first->minimumSize(), QSize(70, 30));
    }

    // Fields 1 to 5 stand in the first column, 6 to 10 in the second.
    editor->show();
    // Widget positions are only meaningful once the window is exposed and laid out, so the layout
    // checks wait for that first.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(editor->field(2)->x(), editor->field(1)->x());
    QVERIFY(editor->field(2)->y() > editor->field(1)->y());
    QVERIFY(editor->field(6)->x() > editor->field(5)->x());
    QCOMPARE(editor->field(6)->y(), editor->field(1)->y());
    // Reject only hides the dialog; it stays owned by the window for later opens.
    QTest::mouseClick(editor->pushButtonIPRej, Qt::LeftButton);
    QVERIFY(editor->isHidden());
}

void TestIPtable::setData()
{
    IPtable editor;
    // The table is 80 bytes read as 20 entries of 4 bytes, entry n starting at offset 4*(n-1).
    // Offset 4 is therefore field 2 and offset 76 is field 20, while the untouched zero bytes give
    // field 1 as 0.0.0.0.
    QByteArray t(80, '\0');
    t.replace(4, 4, QByteArray("\xc0\xa8\x00\x0a", 4));
    t.replace(76, 4, QByteArray("\xff\xff\xff\xff", 4));
    editor.setData(reinterpret_cast<unsigned char*>(t.data()));
    QCOMPARE(editor.field(1)->text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(editor.field(2)->text(), QStringLiteral("192.168.0.10"));
    // The mask pads every group to three places, so "0" shows as "0  " and "10" as "10 ".
    QCOMPARE(editor.field(2)->displayText(), QStringLiteral("192.168.0  .10 "));
    QCOMPARE(editor.field(20)->text(), QStringLiteral("255.255.255.255"));
}

void TestIPtable::openAndAccept_data()
{
    // start: what kconf.ini is when the editor opens; change: what happens to
    // it while the editor is open; then field 2 becomes 10.77.0.99 and
    // Accept is pressed.
    QTest::addColumn<Start>("start");
    // Rows with under 80 bytes (missing, 60 bytes) expect the file to be rewritten to 80 zero
    // bytes on opening. Longer files keep their tail, the editor shows only the first 80 bytes,
    // and Accept overwrites just those 80.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("opened"); // the file after opening
    QTest::addColumn<QByteArray>("shown");  // the table the editor shows
    QTest::addColumn<QByteArray>("saved");  // the file after Accept (empty: unchanged)
    QTest::addColumn<bool>("closed");

    // edited is the zero table with field 2, bytes 4 to 7, set to the typed 10.77.0.99.
    // editedTable is table() with only byte 7 changed, so table()'s field 2 must already read
    // 10.77.0.x for the typed text to give it.
    QByteArray zeros(80, '\0');
    QByteArray edited = zeros;
    edited[7] = 99;
    edited.replace(4, 3, QByteArray("\x0a\x4d\x00", 3));
    QByteArray editedTable = table();
    editedTable[7] = 99;

    QTest::newRow("missing") << Start::Missing << QByteArray() << QString() << zeros << zeros << edited
                             << true;
    QTest::newRow("60 bytes") << Start::Bytes << pattern(60) << QString() << zeros << zeros << edited << true;
    QTest::newRow("80 bytes") << Start::Bytes << table() << QString() << table() << table() << editedTable
                              << true;
    QTest::newRow("82 bytes") << Start::Bytes << table() + "\x07\x08" << QString() << table() + "\x07\x08"
                              << table() << editedTable + "\x07\x08" << true;
    QTest::newRow("100 bytes") << Start::Bytes << table() + pattern(20) << QString() << table() + pattern(20)
                               << table() << editedTable + pattern(20) << true;
    // When the file is deleted while the editor is open, Accept is expected to leave the edited
    // table followed by two zero bytes, 82 bytes in all. A file cut to 10 bytes gets exactly 80.
    QTest::newRow("deleted while open") << Start::Bytes << table() << QStringLiteral("delete") << table()
                                        << table() << editedTable + QByteArray(2, '\0') << true;
    QTest::newRow("cut to 10 bytes while open")
        << Start::Bytes << table() << QStringLiteral("cut") << table() << table() << editedTable << true;
    // A directory at kSettings has no contents, shows the zero table, and Accept writes nothing
    // and leaves the editor open.
    QTest::newRow("a directory") << Start::Directory << QByteArray() << QString() << QByteArray() << zeros
                                 << QByteArray() << false;
    QTest::newRow("replaced by a directory while open")
        << Start::Bytes << table() << QStringLiteral("directory") << table() << table() << QByteArray()
        << false;
}

void TestIPtable::openAndAccept()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);
    QFETCH(QString, change);
    QFETCH(QByteArray, opened);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, saved);
    QFETCH(bool, closed);

    put(kSettings, start, before);
    IPtable* editor = open();
    QVERIFY(editor);
    QCOMPARE(contents(kSettings), opened);
    // The window's own 80-byte table must equal what the editor shows, not what the file holds.
    // For the 82- and 100-byte rows the two differ by the tail.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_window->ipTable()), 80), shown);
    for (int n = 1; n <= 20; ++n) {
        const auto* e = reinterpret_cast<const unsigned char*>(shown.constData()) + 4 * (n - 1);
        QCOMPARE(editor->field(n)->text(),
                 QStringLiteral("%1.%2.%3.%4").arg(e[0]).arg(e[1]).arg(e[2]).arg(e[3]));
    }

    // These changes happen between opening and Accept, standing for another program touching the
    // file while the dialog is up.
    if (change == QLatin1String("delete"))
        QVERIFY(QFile::remove(kSettings));
    if (change == QLatin1String("cut"))
        QVERIFY(QFile::resize(kSettings, 10));
    if (change == QLatin1String("directory"))
        put(kSettings, Start::Directory);
    // Snapshot taken after the change, so the failure branch can check that Accept wrote nothing
    // at all.
    const QByteArray beforeAccept = contents(kSettings);

    typeInto(editor->field(2), QStringLiteral("10.77.0.99"));
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);

    QCOMPARE(editor->isHidden(), closed);
    const QList<MessageErr*> errors = shownErrors(editor);
    if (closed) {
        QVERIFY(errors.isEmpty());
        QCOMPARE(contents(kSettings), saved);
    } else {
        // Nothing written, the editor stays open, and the operator is told
        // which file could not be written.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first()->textLabelMeEr->text().contains(kSettings));
        QCOMPARE(errors.first()->textLabelMeEr->palette().color(QPalette::WindowText), QColor(10, 10, 160));
        QCOMPARE(contents(kSettings), beforeAccept);
        QVERIFY(QFileInfo(kSettings).isDir());
        errors.first()->close();
        // The error box is closed before the editor, since the modal box would otherwise stay up
        // over the next test.
        editor->close();
    }
}

void TestIPtable::fields_data()
{
    // Field 5 gets the typed text; accepted or refused, and the bytes saved.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("entry");

    QTest::newRow("leading zeros are decimal") << "010001000001" << true << QByteArray("\x0a\x01\x00\x01", 4);
    QTest::newRow("dotted") << "192.168.0.10" << true << QByteArray("\xc0\xa8\x00\x0a", 4);
    // Out-of-range parts, an empty last group and a fully cleared field are all refused rather
    // than stored as zero.
    QTest::newRow("a part above 255") << "10.256.0.1" << false << QByteArray();
    QTest::newRow("last group empty") << "10.77.0." << false << QByteArray();
    QTest::newRow("cleared") << "" << false << QByteArray();
}

void TestIPtable::fields()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, entry);

    put(kSettings, Start::Bytes, table());
    IPtable* editor = open();
    QVERIFY(editor);
    typeInto(editor->field(5), typed);
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);
    if (accepted) {
        QVERIFY(editor->isHidden());
        // QByteArray::replace changes table() in place and returns it, so this compares the file
        // with table() carrying only the new field 5 bytes.
        QCOMPARE(contents(kSettings), table().replace(16, 4, entry));
        return;
    }
    // A refusal keeps the editor open, leaves the file byte-for-byte as before, and shows exactly
    // one box with the fixed text, double spaces included.
    QVERIFY(editor->isVisible());
    QCOMPARE(contents(kSettings), table());
    const QList<MessageErr*> errors = shownErrors(editor);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first()->textLabelMeEr->text(), QStringLiteral("You entered wrong  IP  address."));
    errors.first()->close();
    editor->close();
}

void TestIPtable::firstBadFieldIsReported()
{
    put(kSettings, Start::Bytes, table());
    IPtable* editor = open();
    QVERIFY(editor);
    // Field 7 is typed first and field 3 second, and focus is then moved away to field 1. The
    // check below shows that the lowest-numbered bad field, not the last one edited, is reported
    // and given focus back.
    typeInto(editor->field(7), QStringLiteral("1.2.3"));
    typeInto(editor->field(3), QStringLiteral("300.1.1.1"));
    editor->field(1)->setFocus();
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);

    QVERIFY(editor->isVisible());
    QCOMPARE(contents(kSettings), table());
    const QList<MessageErr*> errors = shownErrors(editor);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first()->textLabelMeEr->palette().color(QPalette::WindowText), QColor(10, 10, 160));
    QVERIFY(errors.first()->isModal());
    QCOMPARE(editor->focusWidget(), editor->field(3));
    // The whole text of the reported field is selected, so the operator's next typing replaces it.
    QCOMPARE(editor->field(3)->selectedText(), editor->field(3)->displayText());
    errors.first()->close();
    editor->close();
}

void TestIPtable::acceptWithFailingSync_data()
{
    // What kconf.ini is when Accept is pressed (something else may have
    // changed it while the editor was open); the table goes out and only
    // the sync to the disk fails.
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("80 bytes") << Start::Bytes << table();
    QTest::newRow("100 bytes") << Start::Bytes << table() + pattern(20);
    QTest::newRow("cut to 40 bytes while open") << Start::Bytes << table().left(40);
    QTest::newRow("deleted while open") << Start::Missing << QByteArray();
}

void TestIPtable::acceptWithFailingSync()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);

    put(kSettings, Start::Bytes, table());
    IPtable* editor = open();
    QVERIFY(editor);
    typeInto(editor->field(1), QStringLiteral("10.77.9.9"));
    // The file is changed after opening, so the rows test what the failure does to whatever stands
    // there at Accept time.
    put(kSettings, start, before);
    // Only the next finishing step fails; the write before it runs normally.
    failNextFinishWriting();
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);

    QVERIFY(editor->isVisible());
    const QList<MessageErr*> errors = shownErrors(editor);
    QCOMPARE(errors.size(), 1);
    // The message names the settings file by its bare name, not its full path.
    QCOMPARE(errors.first()->textLabelMeEr->text(), QStringLiteral("File kconf.ini\n can't be written."));
    // A failed sync must leave the previous state in place: a missing file stays missing, and an
    // existing one keeps exactly its earlier bytes, even when it was shorter than 80.
    QCOMPARE(QFileInfo::exists(kSettings), start != Start::Missing);
    QCOMPARE(contents(kSettings), before);
    errors.first()->close();
    editor->close();
}

void TestIPtable::exportTable_data()
{
    // start: what stands at the export's name; answer: the reply to the
    // overwrite question (when one comes); bad: a field is invalid.
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("bad");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("error");

    QTest::newRow("new name") << Start::Missing << QByteArray() << false << false << table() << false;
    QTest::newRow("over 100 bytes, Yes") << Start::Bytes << pattern(100) << true << false << table() << false;
    QTest::newRow("over 100 bytes, No")
        << Start::Bytes << pattern(100) << false << false << pattern(100) << false;
    QTest::newRow("over 10 bytes, Yes") << Start::Bytes << pattern(10) << true << false << table() << false;
    // Answering Yes and then failing on a bad field must leave the existing file untouched and
    // show one error.
    QTest::newRow("Yes, then a bad field")
        << Start::Bytes << pattern(100) << true << true << pattern(100) << true;
    QTest::newRow("over a directory, Yes")
        << Start::Directory << QByteArray() << true << false << QByteArray() << true;
}

void TestIPtable::exportTable()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);
    QFETCH(bool, yes);
    QFETCH(bool, bad);
    QFETCH(QByteArray, after);
    QFETCH(bool, error);

    put(kSettings, Start::Bytes, table());
    // The name contains markup so the error check can confirm that it is shown as literal text.
    const QString name = QDir::current().filePath(QStringLiteral("<b>out.dat"));
    put(name, start, before);
    IPtable* editor = open();
    QVERIFY(editor);
    if (bad)
        typeInto(editor->field(20), QStringLiteral("1..3.4"));
    FileChooser::setNextFileName(name);

    // answerQuestion presses Export, answers any overwrite question with yes or no, and returns
    // the question's text, or an empty string when none was asked.
    const QString question = answerQuestion(editor->pushButtonIPExp, yes);
    if (start == Start::Missing)
        QVERIFY(question.isEmpty());
    else
        QCOMPARE(question, QStringLiteral("File %1 exists.\nDo you want rewrite it?").arg(name));

    QCOMPARE(contents(name), after);
    // Export never touches the settings file and never closes the editor, whatever the outcome.
    QCOMPARE(contents(kSettings), table());
    QVERIFY(editor->isVisible());
    const QList<MessageErr*> errors = shownErrors(editor);
    QCOMPARE(errors.size(), error ? 1 : 0);
    // Only the directory row shows a name-bearing error. The bad-field row's box carries the field
    // message instead.
    if (error && !bad) {
        // The name is shown as it is, markup and all.
        QVERIFY(errors.first()->textLabelMeEr->text().contains(name));
        QCOMPARE(errors.first()->textLabelMeEr->textFormat(), Qt::PlainText);
    }
    for (MessageErr* box : errors)
        box->close();

    // A cancelled file dialog does nothing.
    put(name, Start::Missing);
    // An empty next file name makes the chooser come back cancelled. No question is asked and
    // nothing is created at the freshly removed name.
    FileChooser::setNextFileName(QString());
    QVERIFY(answerQuestion(editor->pushButtonIPExp, true).isEmpty());
    QVERIFY(!QFileInfo::exists(name));
    editor->close();
}

void TestIPtable::exportOverOtherKinds_data()
{
    // start: what stands where the export writes; throughLink: the name
    // chosen is a symbolic link to it. The overwrite question is answered
    // with Yes.
    QTest::addColumn<Start>("start");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("written");

    // Writing through a link replaces the target's contents while the name stays a link to it. Any
    // target that is not a regular file is refused.
    QTest::newRow("link to a file: the file replaced, the link kept") << Start::Bytes << true << true;
    QTest::newRow("named pipe: refused") << Start::Pipe << false << false;
    QTest::newRow("socket: refused") << Start::Socket << false << false;
    QTest::newRow("device node: refused") << Start::DeviceNode << false << false;
    QTest::newRow("link to a named pipe: refused") << Start::Pipe << true << false;
}

void TestIPtable::exportOverOtherKinds()
{
    QFETCH(Start, start);
    QFETCH(bool, throughLink);
    QFETCH(bool, written);
    // Creating device nodes needs privileges, so only that row is skipped when testfiles cannot
    // make them.
    if (start == Start::DeviceNode && !testfiles::canMakeDeviceNodes())
        QSKIP("making a device node needs root");

    put(kSettings, Start::Bytes, table());
    const QString name = QDir::current().filePath(QStringLiteral("out.dat"));
    const QString target = throughLink ? QDir::current().filePath(QStringLiteral("target.dat")) : name;
    put(target, start, pattern(100));
    if (throughLink)
        QVERIFY(QFile::link(target, name));
    // identity snapshots both paths, so a refusal can be shown to leave neither the target nor the
    // link itself changed or replaced.
    const QString targetBefore = testfiles::identity(target);
    const QString nameBefore = testfiles::identity(name);
    IPtable* editor = open();
    QVERIFY(editor);
    FileChooser::setNextFileName(name);

    // The question names the chosen path, the link when there is one, and is always answered Yes
    // here.
    QCOMPARE(answerQuestion(editor->pushButtonIPExp, true),
             QStringLiteral("File %1 exists.\nDo you want rewrite it?").arg(name));

    QVERIFY(editor->isVisible());
    const QList<MessageErr*> errors = shownErrors(editor);
    if (written) {
        QVERIFY(errors.isEmpty());
        QCOMPARE(contents(target), table());
        QCOMPARE(QFileInfo(name).symLinkTarget(), target);
    } else {
        QCOMPARE(errors.size(), 1);
        // The refusal message names the chosen path, not the link's target.
        QCOMPARE(errors.first()->textLabelMeEr->text(),
                 QStringLiteral("File %1\n can't be written.").arg(name));
        QCOMPARE(testfiles::identity(target), targetBefore);
        QCOMPARE(testfiles::identity(name), nameBefore);
        errors.first()->close();
    }
    editor->close();
}

void TestIPtable::importTable_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");

    QByteArray other(80, '\0');
    for (int i = 0; i < 80; i += 4)
        other.replace(i, 4, QByteArray("\x0a\x4d\x01", 3) + char(i / 4 + 100));
    // Only a regular file of exactly 80 bytes is accepted. One byte more or less, an empty file, a
    // missing path, a directory or a pipe are all refused the same way.
    QTest::newRow("0 bytes") << Start::Bytes << QByteArray("") << false;
    QTest::newRow("79 bytes") << Start::Bytes << other.left(79) << false;
    QTest::newRow("80 bytes") << Start::Bytes << other << true;
    QTest::newRow("81 bytes") << Start::Bytes << other + "\x01" << false;
    QTest::newRow("82 bytes") << Start::Bytes << other + "\x01\x02" << false;
    QTest::newRow("missing") << Start::Missing << QByteArray() << false;
    QTest::newRow("a directory") << Start::Directory << QByteArray() << false;
    QTest::newRow("a named pipe") << Start::Pipe << QByteArray() << false;
}

void TestIPtable::importTable()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);

    put(kSettings, Start::Bytes, table());
    // The markup in the name checks that the refusal message shows the path as plain text.
    const QString name = QDir::current().filePath(QStringLiteral("<i>in.dat"));
    put(name, start, bytes);
    IPtable* editor = open();
    QVERIFY(editor);
    FileChooser::setNextFileName(name);
    QTest::mouseClick(editor->pushButtonIPImp, Qt::LeftButton);

    QVERIFY(editor->isVisible());
    const QList<MessageErr*> errors = shownErrors(editor);
    if (accepted) {
        QVERIFY(errors.isEmpty());
        QCOMPARE(editor->field(1)->text(), QStringLiteral("10.77.1.100"));
        QCOMPARE(editor->field(20)->text(), QStringLiteral("10.77.1.119"));
    } else {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first()->textLabelMeEr->text(),
                 QStringLiteral("File %1\n isn't valid IP table.").arg(name));
        QCOMPARE(errors.first()->textLabelMeEr->textFormat(), Qt::PlainText);
        QCOMPARE(errors.first()->textLabelMeEr->palette().color(QPalette::WindowText), QColor(10, 10, 160));
        // A refused import leaves the fields as loaded from the settings file, where field 1 reads
        // 10.77.0.1.
        QCOMPARE(editor->field(1)->text(), QStringLiteral("10.77.0.1"));
        errors.first()->close();
    }

    // Import changes only the fields: Reject leaves the settings file, and
    // the next opening shows the stored table again.
    QTest::mouseClick(editor->pushButtonIPRej, Qt::LeftButton);
    QVERIFY(editor->isHidden());
    QCOMPARE(contents(kSettings), table());
    QVERIFY(open());
    QCOMPARE(editor->field(1)->text(), QStringLiteral("10.77.0.1"));
    editor->close();
}

void TestIPtable::memoryTableFollowsSaves()
{
    put(kSettings, Start::Bytes, table());
    IPtable* editor = open();
    QVERIFY(editor);
    // Byte 3 is the last byte of entry 1, which table() sets to 1.
    QCOMPARE(m_window->ipTable()[3], 1);
    typeInto(editor->field(1), QStringLiteral("10.77.0.77"));
    // An export leaves the table that the window holds alone.
    FileChooser::setNextFileName(QStringLiteral("exported.dat"));
    // Export writes the typed 77 to the chosen file, yet the window's table keeps 1, because only
    // Accept updates it.
    QTest::mouseClick(editor->pushButtonIPExp, Qt::LeftButton);
    QCOMPARE(contents(QStringLiteral("exported.dat")).at(3), char(77));
    QCOMPARE(m_window->ipTable()[3], 1);

    // Accept stores the new entry both in the file and in the window's table, and leaves the other
    // entries, such as byte 7 with its value 2, as they were.
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);
    QVERIFY(editor->isHidden());
    QCOMPARE(contents(kSettings).at(3), char(77));
    QCOMPARE(m_window->ipTable()[3], 77);
    QCOMPARE(m_window->ipTable()[7], 2);
}

// Expands to a main that creates the QApplication the widgets need and runs every private slot of
// TestIPtable in declaration order.
QTEST_MAIN(TestIPtable)
#include "tst_iptable.moc"
