// Choosing the unit the commands act on: a table row (actualize) or a typed
// address (ConnectToIP).
#include "guitestbase.h"
#include "scanhelpers.h"

#include "core/ipv4.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace
{

quint32 value(const char* dotted)
{
    unsigned char b[4] = {};
    IPTextToBytes(QString::fromLatin1(dotted), b);
    return BytesToIP(b);
}

QList<QPushButton*> unitButtons(const MainWindow& w)
{
    return {w.pushButtonMW4, w.pushButtonMW8, w.pushButtonMW2, w.pushButtonR0, w.pushButtonR1};
}

bool unitButtonsEnabled(const MainWindow& w, bool enabled)
{
    for (QPushButton* b : unitButtons(w))
        if (b->isEnabled() != enabled)
            return false;
    return true;
}

void clickCell(MainWindow& w, int row, int column)
{
    QTableWidget* t = w.MainTable;
    const QRect r = t->visualRect(t->model()->index(row, column));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

using scan::typeAddress;

class TestSelection : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void startsWithoutUnit();
    void actualize_data();
    void actualize();
    void connectWithUnitInRow();
    void connectWithEmptyRow();
    void connectRefusesBadAddress();
    void typedBroadcastIsNoUnit_data();
    void typedBroadcastIsNoUnit();
};

void TestSelection::init()
{
    GuiTestBase::init();
    // Rows as a scan leaves them: 0 and 2 hold units, 1 holds text that is
    // no address, the rest are empty.
    QTableWidget* t = m_window->MainTable;
    t->setItem(0, 0, new QTableWidgetItem("Gate"));
    t->setItem(0, 2, new QTableWidgetItem("10.77.0.10"));
    t->setItem(1, 2, new QTableWidgetItem("not.an.address"));
    t->setItem(2, 2, new QTableWidgetItem("10.77.0.12"));
    t->setItem(3, 2, new QTableWidgetItem("10.77.0.256"));
    // No scan lists these; a row that held one would be no unit.
    t->setItem(4, 2, new QTableWidgetItem("255.255.255.255"));
    t->setItem(5, 2, new QTableWidgetItem("10.77.0.255"));
}

void TestSelection::startsWithoutUnit()
{
    MainWindow& w = *m_window;
    QVERIFY(unitButtonsEnabled(w, false));
    for (QPushButton* b : {w.pushButtonMW1, w.pushButtonMW7, w.pushButtonIP, w.pushButtonMW6, w.pushButtonMW5,
                           w.pushButtonMW21})
        QVERIFY(b->isEnabled());
    // No current cell: the per-row texts are guarded.
    QCOMPARE(w.MainTable->currentRow(), -1);
    w.actualize();
    QCOMPARE(w.currentRow(), -1);
    QVERIFY(w.serialText(w.currentRow()).isEmpty());
    QVERIFY(unitButtonsEnabled(w, false));
    w.SetIP();
}

void TestSelection::actualize_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<quint32>("target");

    // Before each row the unit of row 0 is current.
    QTest::newRow("a unit") << 2 << true << value("10.77.0.12");
    QTest::newRow("no address") << 1 << false << value("10.77.0.10");
    QTest::newRow("a part above 255") << 3 << false << value("10.77.0.10");
    QTest::newRow("an empty row") << 7 << false << value("10.77.0.10");
    // Not even the unit before stays current.
    QTest::newRow("the broadcast address") << 4 << false << quint32(0);
    QTest::newRow("the test LAN's broadcast address") << 5 << false << quint32(0);
}

void TestSelection::actualize()
{
    QFETCH(int, row);
    QFETCH(bool, enabled);
    QFETCH(quint32, target);

    MainWindow& w = *m_window;
    clickCell(w, 0, 1);
    QCOMPARE(w.currentRow(), 0);
    QVERIFY(unitButtonsEnabled(w, true));
    QCOMPARE(w.link().target(), value("10.77.0.10"));

    clickCell(w, row, 0);
    QCOMPARE(w.currentRow(), row);
    QVERIFY(unitButtonsEnabled(w, enabled));
    QCOMPARE(w.link().target(), target);
    QCOMPARE(w.link().unitAddress(), target);
    // The other buttons are left alone.
    QVERIFY(w.pushButtonMW7->isEnabled());
    QVERIFY(w.pushButtonIP->isEnabled());
}

void TestSelection::connectWithUnitInRow()
{
    MainWindow& w = *m_window;
    clickCell(w, 0, 0);
    typeAddress(w, QStringLiteral("10.77.0.20"));
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);

    // The typed address is the unit now, not the row's.
    QCOMPARE(w.link().unitAddress(), value("10.77.0.20"));
    QCOMPARE(w.link().target(), value("10.77.0.20"));
    const unsigned char typed[4] = {10, 77, 0, 20};
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.link().unitBytes()), 4),
             QByteArray(reinterpret_cast<const char*>(typed), 4));
    QVERIFY(unitButtonsEnabled(w, true));
    QVERIFY(w.ConnectToIP());
    QCOMPARE(w.link().target(), value("10.77.0.20"));

    // Picking another cell hands the choice back to the table.
    clickCell(w, 2, 0);
    QCOMPARE(w.link().target(), value("10.77.0.12"));
    QCOMPARE(w.link().unitAddress(), value("10.77.0.12"));
}

void TestSelection::connectWithEmptyRow()
{
    MainWindow& w = *m_window;
    clickCell(w, 9, 0);
    QVERIFY(unitButtonsEnabled(w, false));
    typeAddress(w, QStringLiteral("10.77.0.21"));
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);
    QCOMPARE(w.link().target(), value("10.77.0.21"));
    QCOMPARE(w.link().unitAddress(), value("10.77.0.21"));
    QVERIFY(unitButtonsEnabled(w, true));
    QCOMPARE(w.currentRow(), 9);
}

void TestSelection::connectRefusesBadAddress()
{
    MainWindow& w = *m_window;
    clickCell(w, 9, 0);
    typeAddress(w, QStringLiteral("10.77.5"));
    QCOMPARE(w.lineEditMW1->text(), QStringLiteral("10.77.5."));
    const quint32 before = w.link().unitAddress();
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);
    QVERIFY(!w.ConnectToIP());
    QCOMPARE(w.link().unitAddress(), before);
    QVERIFY(unitButtonsEnabled(w, false));
}

void TestSelection::typedBroadcastIsNoUnit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("the broadcast address") << "255.255.255.255";
    QTest::newRow("the test LAN's broadcast address") << "10.77.0.255";
    QTest::newRow("multicast") << "224.0.0.1";
}

void TestSelection::typedBroadcastIsNoUnit()
{
    QFETCH(QString, typed);
    sim::UnitSettings unit;
    unit.address = QStringLiteral("10.77.0.10");
    startUnits({unit});
    MainWindow& w = *m_window;
    clickCell(w, 0, 0);
    QVERIFY(unitButtonsEnabled(w, true));

    typeAddress(w, typed);
    QCOMPARE(w.lineEditMW1->text(), typed);
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);

    // No probe, no unit current, not even the row's: no command can go.
    QCOMPARE(w.textLabelOFF->text(), QStringLiteral("<font color=\"#dc0000\"><b>OFF Line</b></font>"));
    QCOMPARE(w.link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QCOMPARE(w.link().unitAddress(), quint32(0));
    QCOMPARE(w.link().target(), quint32(0));
    QVERIFY(unitButtonsEnabled(w, false));
    QTest::qWait(1300);
    QVERIFY(m_sim->received().isEmpty());

    // A click on the cell that is still highlighted makes its unit current,
    // though the current cell does not change.
    QCOMPARE(w.MainTable->currentRow(), 0);
    QCOMPARE(w.MainTable->currentColumn(), 0);
    clickCell(w, 0, 0);
    QCOMPARE(w.link().unitAddress(), value("10.77.0.10"));
    QCOMPARE(w.link().target(), value("10.77.0.10"));
    QVERIFY(unitButtonsEnabled(w, true));

    // A unit's address typed and connected is a unit again.
    typeAddress(w, unit.address);
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);
    QCOMPARE(w.link().unitAddress(), value("10.77.0.10"));
    QVERIFY(unitButtonsEnabled(w, true));
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
