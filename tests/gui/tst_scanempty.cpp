// Scans that find no unit: the messages and what is sent, also when nothing
// can be sent at all, and what a failed send leaves for the commands.
#include "guitestbase.h"
#include "scanhelpers.h"

#include "messages/messageerr.h"
#include "messages/password.h"
#include "modal.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

using namespace scan;

namespace
{

const QString kNotSent =
    QStringLiteral("The scan request could not be sent:\n") + qt_error_string(ENETUNREACH);

// Takes the test LAN's default route away until the guard ends: the scan's
// broadcast then has no way out. This test binary has the LAN to itself.
auto withoutDefaultRoute(bool remove)
{
    if (remove)
        QProcess::execute(QStringLiteral("ip"), {"route", "del", "default"});
    return qScopeGuard([remove] {
        if (remove)
            QProcess::execute(QStringLiteral("ip"),
                              {"route", "add", "default", "via", "10.77.0.1", "dev", "kelo-tool"});
    });
}

// The text of the error box of its own that the window shows beside its
// shared one, or nothing.
QString ownBoxText(const MainWindow& w, QColor* colour)
{
    for (const MessageErr* box : w.findChildren<MessageErr*>())
        if (box != w.errorBox() && box->isVisible()) {
            *colour = box->textLabelMeEr->palette().color(QPalette::WindowText);
            return box->textLabelMeEr->text();
        }
    return QString();
}

} // namespace

class TestScanEmpty : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void noUnit_data();
    void noUnit();
    void failedSendMutesNothing_data();
    void failedSendMutesNothing();
};

void TestScanEmpty::noUnit_data()
{
    QTest::addColumn<QStringList>("entries"); // addresses at entries 0, 5, 10, ...
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("defaultRoute");

    QTest::newRow("empty IP table") << QStringList()
                                    << "No  device was found.\nPlease check connection and power source."
                                    << true;
    QTest::newRow("two entries") << QStringList{"10.77.0.30", "10.77.0.31"}
                                 << "2 IP addresses from IP table checked,\nbut no devices found." << true;
    // The broadcast cannot leave; the silent entry on the local link is
    // probed all the same. The operator reads both.
    QTest::newRow("no default route, one silent entry")
        << QStringList{"10.77.0.30"} << "1 IP addresses from IP table checked,\nbut no devices found."
        << false;
}

void TestScanEmpty::noUnit()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(bool, defaultRoute);

    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    QVERIFY(s.start());
    const auto restore = withoutDefaultRoute(!defaultRoute);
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
    QColor colour;
    QCOMPARE(ownBoxText(w, &colour), defaultRoute ? QString() : kNotSent);
    if (!defaultRoute)
        QCOMPARE(colour, QColor(150, 10, 10));

    const QList<sim::Received> sent = s.received();
    const int broadcasts = defaultRoute ? 1 : 0;
    QCOMPARE(sent.size(), broadcasts + entries.size());
    if (defaultRoute)
        QCOMPARE(sent[0].bytes, identifyRequest(959));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(sent[broadcasts + i].to, sim::addressValue(entries[i]));
        QCOMPARE(sent[broadcasts + i].bytes, identifyRequest(956));
    }
    w.errorBox()->close();
}

void TestScanEmpty::failedSendMutesNothing_data()
{
    QTest::addColumn<bool>("defaultRoute");
    QTest::addColumn<QString>("message"); // in the shared box
    // The broadcast has no way out; the entries on the local link are probed
    // all the same.
    QTest::newRow("no default route") << false << QString();
    // The test LAN has no route to 10.78.0.0/24: that probe cannot leave.
    QTest::newRow("an unroutable entry first")
        << true << QStringLiteral("No  device was found.\nPlease check connection and power source.");
}

void TestScanEmpty::failedSendMutesNothing()
{
    QFETCH(bool, defaultRoute);
    QFETCH(QString, message);
    sim::Simulator& s = *m_sim;
    MainWindow& w = *m_window;
    s.addUnit(unit(20));
    sim::Behaviour unicastOnly;
    unicastOnly.unicastOnly = true;
    s.setBehaviour(0, sim::Request::Identify, unicastOnly);
    QVERIFY(s.start());
    writeIpTable({{0, QStringLiteral("10.78.0.5")}, {5, unit(20).address}});
    const auto restore = withoutDefaultRoute(!defaultRoute);

    QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);

    QCOMPARE(w.errorBox()->isVisible(), !message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(w.errorBox()->textLabelMeEr->text(), message);
    QColor colour;
    QCOMPARE(ownBoxText(w, &colour), defaultRoute ? QString() : kNotSent);
    QCOMPARE(row(w, 0), QStringLiteral("Unit 20|120|10.77.0.30|1.4.20"));
    w.errorBox()->close();
    for (MessageErr* box : w.findChildren<MessageErr*>())
        box->close();

    // A command after the scan reaches its unit.
    s.clearReceived();
    answerModal<Password>([](Password* prompt) {
        QTest::keyClicks(prompt->lineEditPasw, QStringLiteral("abcd"));
        QTest::mouseClick(prompt->pushButtonPswOk, Qt::LeftButton);
    });
    QVERIFY(w.resetS0());
    const QList<sim::Received> sent = s.received(1, 0, 10);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().to, sim::addressValue(unit(20).address));
    QVERIFY(!w.errorBox()->isVisible());
}

QTEST_MAIN(TestScanEmpty)
#include "tst_scanempty.moc"
