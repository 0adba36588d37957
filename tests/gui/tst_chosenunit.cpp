// A command acts on the unit that was current when its button was pressed:
// a rescan that comes due while the command's prompt or first question is
// open makes row 0's unit current, and the command still goes to its own.
#include "guitestbase.h"
#include "scanhelpers.h"

#include "config/config.h"
#include "dialogs/datetime.h"
#include "dialogs/filechooser.h"
#include "firmwarefiles.h"
#include "messages/infomessage.h"
#include "messages/password.h"
#include "messages/writing.h"
#include "modal.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace
{

constexpr int kUnits = 20;
// The chosen unit answers the identify request last, so a scan lists it in
// the last row, never in row 0.
constexpr int kChosen = kUnits - 1;

} // namespace

class TestChosenUnit : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void rescanWhileTheCommandAsks_data();
    void rescanWhileTheCommandAsks();

  private:
    // The rescan of a restore of defaults comes due now, inside the dialog's
    // event loop; it has run to its end when this returns.
    void rescanNow();
};

void TestChosenUnit::init()
{
    GuiTestBase::init();
    QList<sim::UnitSettings> units;
    for (int i = 0; i < kUnits; ++i)
        units << scan::unit(i);
    startUnits(units);
    sim::Behaviour late;
    late.delayMs = 150;
    m_sim->setBehaviour(kChosen, sim::Request::Identify, late);
    QStringList addresses;
    for (const sim::UnitSettings& u : units)
        addresses << u.address;
    listUnits(addresses);
    chooseRow(kChosen);
}

void TestChosenUnit::rescanNow()
{
    m_sim->clearReceived();
    m_window->link().startOperationTimer(DeviceLink::kDefaultsRescanTimer, 10);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim->received(73, 0, 0).isEmpty(), 10000);
    QCOMPARE(m_window->currentRow(), 0);
    QVERIFY(m_window->link().unitAddress() != sim::addressValue(scan::unit(kChosen).address));
    QCOMPARE(m_window->MainTable->item(kChosen, 2)->text(), scan::unit(kChosen).address);
}

void TestChosenUnit::rescanWhileTheCommandAsks_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("subCommand"); // of the request that must reach the chosen unit (class 1, or 6)
    QTest::newRow("reset switch 0") << "reset" << 10;
    QTest::newRow("configuration read") << "configure" << 1;
    QTest::newRow("clock read") << "clock" << 6;
    QTest::newRow("firmware, first question") << "firmware" << 1;
}

void TestChosenUnit::rescanWhileTheCommandAsks()
{
    QFETCH(QString, command);
    QFETCH(int, subCommand);
    const bool firmware = command == "firmware";

    const auto typePassword = [](Password* prompt) {
        QTest::keyClicks(prompt->lineEditPasw, QStringLiteral("abcd"));
        QTest::mouseClick(prompt->pushButtonPswOk, Qt::LeftButton);
    };
    if (firmware) {
        const QString path = workPath(QStringLiteral("fw.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(firmwarefiles::kSmallest);
        file.close();
        FileChooser::setNextFileName(path);
        answerModal<InfoMessage>([this](InfoMessage* sure) {
            rescanNow();
            QTest::mouseClick(sure->pushButtonInf1, Qt::LeftButton);
        });
        answerModal<InfoMessage>(
            [](InfoMessage* version) { QTest::mouseClick(version->pushButtonInf1, Qt::LeftButton); });
        answerModal<Password>(typePassword);
    } else {
        answerModal<Password>([this, typePassword](Password* prompt) {
            rescanNow();
            typePassword(prompt);
        });
        // The read is accepted; its editor is closed unchanged.
        answerModal<Config>([](Config* editor) { editor->reject(); });
        answerModal<DateTime>([](DateTime* editor) { editor->reject(); });
    }

    if (command == "reset")
        QTest::mouseClick(m_window->pushButtonR0, Qt::LeftButton);
    else if (command == "configure")
        QTest::mouseClick(m_window->pushButtonMW2, Qt::LeftButton);
    else if (command == "clock")
        m_window->SetDate();
    else
        QTest::mouseClick(m_window->pushButtonMW4, Qt::LeftButton);

    const QList<sim::Received> sent = m_sim->received(firmware ? 6 : 1, 0, quint8(subCommand));
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sim::addressText(sent.first().to), scan::unit(kChosen).address);
    for (const sim::Received& r : m_sim->received())
        QVERIFY2(r.bytes.at(0) == 73 || sim::addressText(r.to) == scan::unit(kChosen).address,
                 qPrintable(sim::addressText(r.to)));
    if (firmware)
        QTRY_VERIFY_WITH_TIMEOUT(m_window->writingWindow()->isHidden(), 10000);
}

QTEST_MAIN(TestChosenUnit)
#include "tst_chosenunit.moc"
