// Scan against simulated units: the broadcast collection, the duplicate
// test, the IP table phase and what the table shows afterwards.
#include "guitestbase.h"
#include "scanhelpers.h"

#include "messages/download.h"
#include "messages/messageerr.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace scan;

class TestDiscovery : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void arrivalOrderProbesAndRescan();
    void repeatsAndOddReplies();
    void twentyUnitsAndTheProbe();
};

void TestDiscovery::arrivalOrderProbesAndRescan()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    // Three units whose answers arrive in the order 1, 2, 0.
    const int delays[3] = {120, 0, 60};
    for (int i = 0; i < 3; ++i) {
        s.addUnit(unit(i));
        sim::Behaviour late;
        late.delayMs = delays[i];
        s.setBehaviour(i, sim::Request::Identify, late);
    }
    QVERIFY(s.start());
    // Entry 0 names a unit the broadcast also finds; entry 16 is the last
    // that 17 attempts reach, entry 17 is beyond them.
    writeIpTable({{0, unit(1).address}, {16, unit(2).address}, {17, unit(0).address}});

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(row(w, 0), rowOf(unit(1)));
    QCOMPARE(row(w, 1), rowOf(unit(2)));
    QCOMPARE(row(w, 2), rowOf(unit(0)));
    QCOMPARE(row(w, 3), rowOf(unit(1)));
    QCOMPARE(row(w, 4), rowOf(unit(2)));
    for (int r = 5; r < 20; ++r)
        QCOMPARE(row(w, r), kEmptyRow);
    QCOMPARE(w.serialText(0), QStringLiteral("001A2B3C4D01"));
    QCOMPARE(w.serialText(2), QStringLiteral("001A2B3C4D00"));
    QCOMPARE(w.firmwareText(1), QStringLiteral("1.4.2"));
    QVERIFY(!w.errorBox()->isVisible());
    QVERIFY(w.findChildren<Download*>().isEmpty());

    // Row 0 is current, and its unit is the target.
    QCOMPARE(w.MainTable->currentRow(), 0);
    QCOMPARE(w.link().target(), sim::addressValue(unit(1).address));
    QVERIFY(w.pushButtonMW2->isEnabled());

    // One broadcast of 959 bytes, then a probe of 956 bytes to each of the
    // two entries within reach.
    const QList<sim::Received> sent = s.received();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0].to, 0xFFFFFFFFu);
    QCOMPARE(sent[0].bytes, identifyRequest(959));
    QCOMPARE(sent[1].to, sim::addressValue(unit(1).address));
    QCOMPARE(sent[1].bytes, identifyRequest(956));
    QCOMPARE(sent[2].to, sim::addressValue(unit(2).address));
    QCOMPARE(sent[2].bytes, identifyRequest(956));

    // A smaller scan from row 3: the rows beyond its finds are emptied, and
    // row 0 is current again.
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    s.setBehaviour(0, sim::Request::Identify, silent);
    s.setBehaviour(2, sim::Request::Identify, silent);
    w.MainTable->setCurrentCell(3, 0);
    s.clearReceived();
    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(row(w, 0), rowOf(unit(1)));
    QCOMPARE(row(w, 1), rowOf(unit(1)));
    for (int r = 2; r < 20; ++r)
        QCOMPARE(row(w, r), kEmptyRow);
    QCOMPARE(w.MainTable->currentRow(), 0);
    QCOMPARE(w.currentRow(), 0);
    // The per-row texts of rows the new scan left empty are kept.
    QCOMPARE(w.serialText(2), QStringLiteral("001A2B3C4D00"));
    // 19 attempts this time: entries 16 and 17 are both probed.
    QCOMPARE(identifyTo(s, sim::addressValue(unit(0).address)).size(), 1);
    QCOMPARE(s.received().size(), 4);
}

void TestDiscovery::repeatsAndOddReplies()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    // Arrival order: A twice, B, a unit with A's MAC, a 15-byte name, a
    // reply cut to 30 bytes, a whole one, then replies cut to 2 ("I", 0), 6
    // and 7 bytes: only the last of these carries a whole address.
    sim::UnitSettings a = unit(0);
    sim::UnitSettings b = unit(1);
    b.name = QByteArray("Ea\0st", 5);
    sim::UnitSettings again = unit(2);
    again.mac = a.mac;
    sim::UnitSettings longName = unit(3);
    longName.name = "ABCDEFGHIJKLMNOPQ";
    sim::UnitSettings cut = unit(4);
    cut.name = "Short";
    for (const sim::UnitSettings& u : {a, b, again, longName, cut, unit(5), unit(6), unit(7), unit(8)})
        s.addUnit(u);
    const int cutTo[9] = {0, 0, 0, 0, 30, 0, 2, 6, 7};
    for (int i = 0; i < 9; ++i) {
        sim::Behaviour behaviour;
        behaviour.delayMs = 40 * i;
        behaviour.twice = i == 0;
        if (cutTo[i] > 0) {
            behaviour.mode = sim::Mode::Truncate;
            behaviour.length = cutTo[i];
        }
        s.setBehaviour(i, sim::Request::Identify, behaviour);
    }
    QVERIFY(s.start());

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(row(w, 0), rowOf(a));
    QCOMPARE(row(w, 1), QStringLiteral("Ea|101|10.77.0.11|1.4.1"));
    QCOMPARE(row(w, 2), rowOf(again));
    QCOMPARE(row(w, 3), QStringLiteral("ABCDEFGHIJKLMNO|103|10.77.0.13|1.4.3"));
    QCOMPARE(row(w, 4), QStringLiteral("Short|104|10.77.0.14|0.0.0"));
    QCOMPARE(w.firmwareText(4), QStringLiteral("0.0.0"));
    QCOMPARE(w.serialText(4), QStringLiteral("001A2B3C4D04"));
    QCOMPARE(row(w, 5), rowOf(unit(5)));
    QCOMPARE(row(w, 6), QStringLiteral("|0|10.77.0.18|0.0.0"));
    QCOMPARE(row(w, 7), kEmptyRow);
    // Nothing in the IP table: no probe went out.
    QCOMPARE(s.received().size(), 1);
}

void TestDiscovery::twentyUnitsAndTheProbe()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    // 21 units answer; 20 attempts read 20 of them, and the answer of the
    // 21st is still queued when the IP table phase probes unit 5: the probe
    // drops it before it sends.
    for (int i = 0; i < 21; ++i)
        s.addUnit(unit(i));
    QVERIFY(s.start());
    writeIpTable({{0, unit(5).address}});

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    for (int r = 0; r < 19; ++r)
        QCOMPARE(row(w, r), rowOf(unit(r)));
    // Row 19 is replaced by the probe's find: unit 5, not the queued answer
    // of unit 20.
    QCOMPARE(row(w, 19), rowOf(unit(5)));
    QCOMPARE(w.serialText(19), QStringLiteral("001A2B3C4D05"));
    QCOMPARE(identifyTo(s, sim::addressValue(unit(5).address)).size(), 1);
    QCOMPARE(s.received().size(), 2);
    QVERIFY(!w.errorBox()->isVisible());
}

QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
