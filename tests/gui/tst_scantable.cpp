// The IP table phase of Scan and the settings file: a scan probes the table
// saved in kconf.ini from the first scan on, including a table just saved by
// the editor, and never changes the file.
#include "guitestbase.h"
#include "scanhelpers.h"
#include "testfiles.h"

#include "messages/messageerr.h"

#include <QFileInfo>
#include <QLabel>
#include <QtTest>

using namespace scan;
using testfiles::contents;
using testfiles::Start;

namespace
{

// A unit behind a router: broadcasts do not reach it, probes do.
void addUnitBehindRouter(sim::Simulator& s, const sim::UnitSettings& u)
{
    const int i = s.addUnit(u);
    sim::Behaviour unicastOnly;
    unicastOnly.unicastOnly = true;
    s.setBehaviour(i, sim::Request::Any, unicastOnly);
}

// A settings file whose entry 0 is the given address, followed by tail.
QByteArray settingsWith(const QString& address, const QByteArray& tail = QByteArray())
{
    QByteArray table(80, '\0');
    const quint32 v = sim::addressValue(address);
    for (int b = 0; b < 4; ++b)
        table[b] = char((v >> (24 - 8 * b)) & 0xFF);
    return table + tail;
}

} // namespace

class TestScanTable : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void firstScanReadsTheFile_data();
    void firstScanReadsTheFile();
    void tableSavedInEditorIsProbedNext();
};

void TestScanTable::firstScanReadsTheFile_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("probed");

    const QString address = unit(0).address;
    QTest::newRow("80 bytes") << Start::Bytes << settingsWith(address) << true;
    QTest::newRow("100 bytes: the first 80")
        << Start::Bytes << settingsWith(address, QByteArray(20, 'x')) << true;
    QTest::newRow("60 bytes: no table") << Start::Bytes << settingsWith(address).left(60) << false;
    QTest::newRow("missing: no table") << Start::Missing << QByteArray() << false;
}

void TestScanTable::firstScanReadsTheFile()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, file);
    QFETCH(bool, probed);
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    addUnitBehindRouter(s, unit(0));
    QVERIFY(s.start());
    testfiles::put(QStringLiteral("kconf.ini"), start, file);

    // The editor was never opened.
    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(identifyTo(s, sim::addressValue(unit(0).address)).size(), probed ? 1 : 0);
    QCOMPARE(row(w, 0), probed ? rowOf(unit(0)) : kEmptyRow);
    QCOMPARE(row(w, 1), kEmptyRow);
    // Nothing answered the broadcast; the probes add no message of their own.
    QCOMPARE(w.errorBox()->textLabelMeEr->text(),
             QStringLiteral("No  device was found.\nPlease check connection and power source."));
    // The scan reads the file and leaves it as it was.
    QCOMPARE(QFileInfo::exists(QStringLiteral("kconf.ini")), start == Start::Bytes);
    QCOMPARE(contents(QStringLiteral("kconf.ini")), file);
    w.errorBox()->close();
}

void TestScanTable::tableSavedInEditorIsProbedNext()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    addUnitBehindRouter(s, unit(0));
    QVERIFY(s.start());
    const QString nobody = QStringLiteral("10.77.0.30");
    testfiles::put(QStringLiteral("kconf.ini"), Start::Bytes, settingsWith(nobody));

    QTest::mouseClick(w.pushButtonIP, Qt::LeftButton);
    IPtable* editor = w.ipTableEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->field(1)->text(), QStringLiteral("10.77.0.30"));
    typeInto(editor->field(1), unit(0).address);
    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);
    QVERIFY(editor->isHidden());

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(identifyTo(s, sim::addressValue(unit(0).address)).size(), 1);
    QVERIFY(identifyTo(s, sim::addressValue(nobody)).isEmpty());
    QCOMPARE(row(w, 0), rowOf(unit(0)));
    w.errorBox()->close();
}

QTEST_MAIN(TestScanTable)
#include "tst_scantable.moc"
