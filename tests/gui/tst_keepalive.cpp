// The keep-alive probe of a typed address, and the dispatch of the window's
// timers: rescans, ignored timers and ids that outlive their timer.
#include "guitestbase.h"
#include "scanhelpers.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace scan;

namespace
{

const QString kOffLine = QStringLiteral("<font color=\"#dc0000\"><b>OFF Line</b></font>");
const QString kChecking = QStringLiteral("<font color=\"#009deb\"><b>Checking...</b></font>");
const QString kOnLine = QStringLiteral("<font color=\"#00aa00\"><b>ON Line</b></font>");

} // namespace

class TestKeepAlive : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void onLineThenOffLine();
    void incompleteAddressSendsNothing();
    void foreignReplyIsNoAnswer();
    void scanStopsTheProbe();
    void rescanTimers_data();
    void rescanTimers();
    void stoppedIdsAreNotReused();

  private:
    QString status() const { return m_window->textLabelOFF->text(); }
};

void TestKeepAlive::onLineThenOffLine()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(0));
    QVERIFY(s.start());
    const quint32 address = sim::addressValue(unit(0).address);
    QCOMPARE(status(), kOffLine);
    // The probe's request is 959 bytes whatever the commands last sent.
    w.link().beginUpload();

    typeAddress(w, unit(0).address);
    QCOMPARE(status(), kChecking);
    QCOMPARE(w.link().target(), address);
    QCOMPARE(w.link().unitAddress(), address);
    // The unit buttons and the table are left alone.
    QVERIFY(!w.pushButtonMW2->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(status(), kOnLine, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(identifyTo(s, address).size() >= 2, 6000);
    QCOMPARE(status(), kOnLine);
    for (const sim::Received& r : identifyTo(s, address))
        QCOMPARE(r.bytes, identifyRequest(959));

    // The unit falls silent: off line at the next probe, and no more
    // requests, even when it comes back.
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    s.setBehaviour(0, sim::Request::Identify, silent);
    QTRY_COMPARE_WITH_TIMEOUT(status(), kOffLine, 6000);
    QCOMPARE(w.link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    s.clearBehaviours(0);
    const int sent = identifyTo(s, address).size();
    QTest::qWait(2600);
    QCOMPARE(identifyTo(s, address).size(), sent);
    QCOMPARE(status(), kOffLine);

    // A change of the text starts it again.
    typeAddress(w, unit(0).address);
    QCOMPARE(status(), kChecking);
    QTRY_COMPARE_WITH_TIMEOUT(status(), kOnLine, 5000);
}

void TestKeepAlive::incompleteAddressSendsNothing()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(0));
    QVERIFY(s.start());
    const quint32 before = w.link().target();
    typeAddress(w, QStringLiteral("10.77.0"));
    QCOMPARE(status(), kOffLine);
    QCOMPARE(w.link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QCOMPARE(w.link().target(), before);
    QTest::qWait(1500);
    QVERIFY(s.received().isEmpty());
}

void TestKeepAlive::foreignReplyIsNoAnswer()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(1));
    sim::Behaviour stranger;
    stranger.fromAddress = QStringLiteral("10.77.0.250");
    s.setBehaviour(0, sim::Request::Identify, stranger);
    QVERIFY(s.start());

    typeAddress(w, unit(1).address);
    QCOMPARE(status(), kChecking);
    QTRY_COMPARE_WITH_TIMEOUT(status(), kOffLine, 5000);
    QCOMPARE(identifyTo(s, sim::addressValue(unit(1).address)).size(), 1);
}

void TestKeepAlive::scanStopsTheProbe()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    // Twenty units answer at once, so the scan ends quickly.
    for (int i = 0; i < 20; ++i)
        s.addUnit(unit(i));
    QVERIFY(s.start());
    const quint32 address = sim::addressValue(unit(3).address);
    typeAddress(w, unit(3).address);
    QTRY_COMPARE_WITH_TIMEOUT(status(), kOnLine, 5000);

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);
    QCOMPARE(row(w, 19), rowOf(unit(19)));
    QCOMPARE(w.link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QCOMPARE(status(), kOnLine);
    const int sent = identifyTo(s, address).size();
    QTest::qWait(2600);
    QCOMPARE(identifyTo(s, address).size(), sent);
}

void TestKeepAlive::rescanTimers_data()
{
    QTest::addColumn<int>("timer");
    QTest::addColumn<int>("scans");
    QTest::newRow("address change rescan") << 4 << 1;
    QTest::newRow("defaults rescan") << 6 << 1;
    QTest::newRow("timer 3 is ignored") << 3 << 0;
}

void TestKeepAlive::rescanTimers()
{
    QFETCH(int, timer);
    QFETCH(int, scans);
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    for (int i = 0; i < 20; ++i)
        s.addUnit(unit(i));
    QVERIFY(s.start());

    const int id = w.link().startOperationTimer(timer, 50);
    QVERIFY(id > 0);
    QTest::qWait(800);
    // A rescan happens once: the timer that fired is stopped before it.
    QCOMPARE(identifyTo(s, 0xFFFFFFFFu).size(), scans);
    if (scans) {
        QCOMPARE(row(w, 0), rowOf(unit(0)));
        for (int i = 0; i < DeviceLink::kOperationTimers; ++i)
            QCOMPARE(w.link().operationTimer(i), DeviceLink::kStoppedTimer);
    } else {
        QCOMPARE(w.link().operationTimer(timer), id);
        QVERIFY(s.received().isEmpty());
        w.StopAllTimers();
    }
}

void TestKeepAlive::stoppedIdsAreNotReused()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(0));
    QVERIFY(s.start());
    typeAddress(w, unit(0).address);
    const int keepAlive = w.link().keepAliveTimer();
    QVERIFY(keepAlive > 0);

    // After a stop of everything a new timer may get the keep-alive's old
    // number; its events are not probes.
    w.link().stopEverything();
    QCOMPARE(w.link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QCOMPARE(w.link().startOperationTimer(3, 20), keepAlive);
    QTest::qWait(1500);
    QVERIFY(s.received().isEmpty());
    QCOMPARE(status(), kChecking);
    w.StopAllTimers();
}

QTEST_MAIN(TestKeepAlive)
#include "tst_keepalive.moc"
