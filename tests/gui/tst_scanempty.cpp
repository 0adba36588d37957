// Scans that find no unit: the messages and what is sent, also when nothing
// can be sent at all.
#include "guitestbase.h"
#include "scanhelpers.h"

#include "messages/messageerr.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace scan;

class TestScanEmpty : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void noUnit_data();
    void noUnit();
    void broadcastCannotBeSent();
};

void TestScanEmpty::noUnit_data()
{
    QTest::addColumn<QStringList>("entries"); // addresses at entries 0, 5, 10, ...
    QTest::addColumn<QString>("message");

    QTest::newRow("empty IP table") << QStringList()
                                    << "No  device was found.\nPlease check connection and power source.";
    QTest::newRow("two entries") << QStringList{"10.77.0.30", "10.77.0.31"}
                                 << "2 IP addresses from IP table checked,\nbut no devices found.";
}

void TestScanEmpty::noUnit()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);

    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    QVERIFY(s.start());
    QList<QPair<int, QString>> table;
    for (int i = 0; i < entries.size(); ++i)
        table.append({5 * i, entries[i]});
    writeIpTable(table);
    // Leftovers of an earlier scan are emptied.
    w.MainTable->setItem(4, 0, new QTableWidgetItem("Old"));
    w.MainTable->setItem(4, 2, new QTableWidgetItem("10.77.0.40"));

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    // The second message, when it comes, replaces the first in the shared box.
    QVERIFY(w.errorBox()->isVisible());
    QCOMPARE(w.errorBox()->textLabelMeEr->text(), message);
    QCOMPARE(w.errorBox()->textLabelMeEr->palette().color(QPalette::WindowText), QColor(100, 10, 10));
    QCOMPARE(row(w, 4), kEmptyRow);
    QVERIFY(!w.pushButtonMW2->isEnabled());

    const QList<sim::Received> sent = s.received();
    QCOMPARE(sent.size(), 1 + entries.size());
    QCOMPARE(sent[0].bytes, identifyRequest(959));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(sent[1 + i].to, sim::addressValue(entries[i]));
        QCOMPARE(sent[1 + i].bytes, identifyRequest(956));
    }
    w.errorBox()->close();
}

void TestScanEmpty::broadcastCannotBeSent()
{
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(20));
    QVERIFY(s.start());
    writeIpTable({{0, unit(20).address}, {5, QStringLiteral("10.77.0.31")}});
    // Without the default route the broadcast has no way out. This test
    // binary has the test LAN to itself.
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"route", "del", "default"}), 0);
    auto restore = qScopeGuard([] {
        QProcess::execute(QStringLiteral("ip"),
                          {"route", "add", "default", "via", "10.77.0.1", "dev", "kelo-tool"});
    });

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    // The system's reason, not "no device", and no probe counted as
    // checked: none could be sent.
    QVERIFY(w.errorBox()->isVisible());
    QCOMPARE(w.errorBox()->textLabelMeEr->text(),
             QStringLiteral("The scan request could not be sent:\n") + qt_error_string(ENETUNREACH));
    QCOMPARE(w.errorBox()->textLabelMeEr->palette().color(QPalette::WindowText), QColor(150, 10, 10));
    QCOMPARE(row(w, 0), kEmptyRow);
    QTest::qWait(200);
    QVERIFY(s.received().isEmpty());
    w.errorBox()->close();
}

QTEST_MAIN(TestScanEmpty)
#include "tst_scanempty.moc"
