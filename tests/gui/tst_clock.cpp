// The clock command from end to end against a simulated unit: the read with
// its password, the clock editor, and the write with every outcome the
// operator sees. No control starts the command, so the tests call SetDate.
#include "dialogs/datetime.h"
#include "editorinput.h"
#include "guitestbase.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/messageerr.h"
#include "messages/password.h"
#include "modal.h"
#include "simulator.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using editorinput::colorOf;

namespace
{

// The one simulated unit; init makes it current.
const QString kUnit = "10.77.0.10";
const char* const kNoReply =
    "There is no reply from Norvane device.\nPlease check connection and power source.";
const char* const kWrongPassword = "You entered incorrect password.\nAccess denied.";

// Builds the seven-byte clock record: two-digit year, month, day, weekday, hour, minute, second,
// one byte each. Example: clock(24, 6, 30, 0, 13, 45, 7) shows as 2024, 06, 30, 13:45:07, Sunday.
QByteArray clock(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    const char raw[7] = {char(year), char(month),  char(day),   char(weekday),
                         char(hour), char(minute), char(second)};
    return QByteArray(raw, 7);
}

// The zero padding that fills each request after its header and payload.
QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}

// Collects the editor's texts in the order year, month, day, hour, minute, second, weekday name,
// so one list compare covers everything the operator sees.
QStringList shown(DateTime* editor)
{
    QStringList texts;
    for (QSpinBox* box : {editor->spinBoxYe, editor->spinBoxMo, editor->spinBoxDa, editor->spinBoxHo,
                          editor->spinBoxMi, editor->spinBoxSe})
        texts << box->text();
    texts << editor->comboBoxD->currentText();
    return texts;
}

} // namespace

class TestClock : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void readEditWrite();
    void emptyPasswordSendsNothing_data();
    void emptyPasswordSendsNothing();
    void readOutcomes_data();
    void readOutcomes();
    void acceptedReadStopsEveryTimer();
    void clockFromUnit_data();
    void clockFromUnit();
    void writeOutcomes_data();
    void writeOutcomes();

  private:
    // Runs SetDate as the operator answers it: password typed into the
    // prompt (Cancel when null), then inEditor in the clock editor (Apply
    // when empty). Every prompt that opens is answered the same way.
    void setDate(const char* password, std::function<void(DateTime*)> inEditor = {});
    // Sets how unit 0 answers request; length is used by the modes that shape the reply size, such
    // as Garbage, Truncate and Oversize.
    void behave(sim::Request request, sim::Mode mode, int length = 0);
    // The shared error box shows message in colour; an empty message: the
    // box stays closed.
    void expectMessage(const QString& message, const QColor& colour);
    // Subcommand 6 of class 1 is the clock read and 7 the clock write, as the byte checks in
    // readEditWrite show.
    QList<sim::Received> reads() const { return m_sim->received(1, 0, 6); }
    QList<sim::Received> writes() const { return m_sim->received(1, 0, 7); }
    // The timers the window has running.
    int runningTimers() const
    {
        // Counts every timer registered to the window object, not only those the link reports, so
        // a timer started anywhere on the window is caught.
        return QAbstractEventDispatcher::instance()->registeredTimers(m_window.get()).size();
    }

    // Raised by the answer lambdas, so a test can check how often each dialog opened; init resets
    // both.
    int m_prompts = 0;
    int m_editors = 0;
};

void TestClock::init()
{
    GuiTestBase::init();
    sim::UnitSettings unit;
    unit.address = kUnit;
    unit.clock = clock(24, 6, 30, 0, 13, 45, 7);
    startUnits({unit});
    // As choosing the unit would.
    chooseAddress(kUnit);
    m_prompts = 0;
    m_editors = 0;
}

void TestClock::behave(sim::Request request, sim::Mode mode, int length)
{
    sim::Behaviour behaviour;
    behaviour.mode = mode;
    behaviour.length = length;
    m_sim->setBehaviour(0, request, behaviour);
}

void TestClock::expectMessage(const QString& message, const QColor& colour)
{
    MessageErr* box = m_window->errorBox();
    QCOMPARE(box->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(box->textLabelMeEr->text(), message);
        QCOMPARE(colorOf(box->textLabelMeEr), colour);
    }
}

void TestClock::setDate(const char* password, std::function<void(DateTime*)> inEditor)
{
    // A null password gives empty typed text and accept false, so the prompt is cancelled; ""
    // gives the same text but clicks OK.
    const QString typed = QString::fromLatin1(password);
    const bool accept = password != nullptr;
    // Each answer queues the next one of its kind.
    QPointer<QTimer> promptAnswer;
    QPointer<QTimer> editorAnswer;
    // The answer is a std::function so it can call itself again through the captured reference;
    // the lambdas capture this frame by reference, so they are valid only while setDate runs.
    std::function<void()> expectPrompt = [&] {
        promptAnswer = answerModal<Password>([&](Password* prompt) {
            ++m_prompts;
            QTest::keyClicks(prompt->lineEditPasw, typed);
            QTest::mouseClick(accept ? prompt->pushButtonPswOk : prompt->pushButtonPaswCan, Qt::LeftButton);
            expectPrompt();
        });
    };
    std::function<void()> expectEditor = [&] {
        editorAnswer = answerModal<DateTime>([&](DateTime* editor) {
            ++m_editors;
            // The editor must be the one SetDate makes for this command: named "datumacas" and
            // parented to the window.
            QCOMPARE(editor->objectName(), QStringLiteral("datumacas"));
            QCOMPARE(editor->parent(), m_window.get());
            if (inEditor)
                inEditor(editor);
            else
                QTest::mouseClick(editor->pushButtonDT1, Qt::LeftButton);
            expectEditor();
        });
    };
    expectPrompt();
    expectEditor();
    // Every dialog SetDate opens is answered inside it, so the checks after setDate see the
    // finished command.
    m_window->SetDate();
    // Withdrawing the answers that are still armed stops them from firing on a dialog in a later
    // test after this frame has gone.
    withdrawModalAnswer(promptAnswer);
    withdrawModalAnswer(editorAnswer);
}

void TestClock::readEditWrite()
{
    QStringList before;
    setDate("abcd", [&before](DateTime* editor) {
        before = shown(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        // Each spin box takes focus before its key, so the key goes to it. Worked: second 07→08,
        // month 06→07, day 30→31, and Down on the weekday goes from Sunday to Monday, which gives
        // the record checked below.
        editor->spinBoxSe->setFocus();
        QTest::keyClick(editor->spinBoxSe, Qt::Key_Up);
        editor->spinBoxMo->setFocus();
        QTest::keyClick(editor->spinBoxMo, Qt::Key_Up);
        editor->spinBoxDa->setFocus();
        QTest::keyClick(editor->spinBoxDa, Qt::Key_Up);
        editor->comboBoxD->setFocus();
        QTest::keyClick(editor->comboBoxD, Qt::Key_Down);
        // Alt+A reaches Apply through its accelerator instead of a click.
        QTest::keyClick(editor, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!editor->isVisible());
    });
    QCOMPARE(before, QStringList({"2024", "06", "30", "13", "45", "07", "Sunday"}));
    QCOMPARE(m_prompts, 1); // the write asks for no password of its own
    QCOMPARE(m_editors, 1);

    QCOMPARE(reads().size(), 1);
    QCOMPARE(reads()[0].to, sim::addressValue(kUnit));
    // The read request is 962 bytes: class 1, 0, subcommand 6, the password in Base64, then zeros.
    QCOMPARE(reads()[0].bytes.size(), 962);
    QCOMPARE(reads()[0].bytes, QByteArray("\x01\x00\x06YWJjZA==", 11) + zeros(962 - 11));

    const QByteArray record = clock(24, 7, 31, 1, 13, 45, 8);
    QCOMPARE(writes().size(), 1);
    QCOMPARE(writes()[0].to, sim::addressValue(kUnit));
    const QByteArray write = writes()[0].bytes;
    QCOMPARE(write.size(), 962);
    // In the write, bytes 33 to 39 hold the clock record, after the header, the Base64 password
    // and zero padding; everything from byte 40 on is zero.
    QCOMPARE(write.left(33), QByteArray("\x01\x00\x07YWJjZA==", 11) + zeros(22));
    QCOMPARE(write.mid(33, 7).toHex(' '), record.toHex(' '));
    QCOMPARE(write.mid(40), zeros(962 - 40));
    // The simulated unit stored the written record, so the write reached it whole.
    QCOMPARE(m_sim->unit(0).clock.toHex(' '), record.toHex(' '));

    auto* info = m_window->findChild<InfoMes2*>("mse");
    QVERIFY(info);
    QVERIFY(info->isVisible());
    QCOMPARE(info->textLabelIM->text(), QStringLiteral("Date and time was succefuly set."));
    QVERIFY(!m_window->errorBox()->isVisible());
    // After the command the link keeps the typed password and the unit as its target, and its
    // datagram length is 959, while the clock requests themselves were 962 bytes.
    QCOMPARE(m_window->link().password(), QStringLiteral("abcd"));
    QCOMPARE(m_window->link().target(), sim::addressValue(kUnit));
    QCOMPARE(m_window->link().datagramLength(), 959);
    // The editor lives for one command.
    QVERIFY(!m_window->findChild<DateTime*>());
    info->close();
}

void TestClock::emptyPasswordSendsNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel") << true;
    QTest::newRow("Accept with an empty field") << false;
}

void TestClock::emptyPasswordSendsNothing()
{
    QFETCH(bool, cancel);
    // A password left over from before must be cleared even though the command sends nothing.
    m_window->link().setPassword(QStringLiteral("left over"));
    setDate(cancel ? nullptr : "");
    QCOMPARE(m_prompts, 1);
    QCOMPARE(m_editors, 0);
    QVERIFY(m_window->link().password().isEmpty());
    // A request would have been answered before SetDate returned.
    QVERIFY(m_sim->received().isEmpty());
    QVERIFY(!m_window->errorBox()->isVisible());
    QVERIFY(!m_window->findChild<InfoMes2*>());
}

void TestClock::readOutcomes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("wrong password") << int(sim::Mode::WrongPassword) << 0 << kWrongPassword << QColor(180, 30, 30);
    QTest::newRow("refused") << int(sim::Mode::Refuse) << 0 << QString() << QColor();
    QTest::newRow("garbage") << int(sim::Mode::Garbage) << 64 << QString() << QColor();
    QTest::newRow("empty datagram") << int(sim::Mode::Truncate) << 0 << QString() << QColor();
    QTest::newRow("no reply") << int(sim::Mode::Silent) << 0 << kNoReply << QColor(100, 10, 10);
    // clang-format on
}

void TestClock::readOutcomes()
{
    QFETCH(int, mode);
    QFETCH(int, length);
    QFETCH(QString, message);
    QFETCH(QColor, colour);
    behave(sim::Request::ReadClock, sim::Mode(mode), length);
    DeviceLink& link = m_window->link();
    // A rescan timer with a long period shows whether the outcome stops it, without the timer ever
    // firing.
    link.startOperationTimer(DeviceLink::kDefaultsRescanTimer, 60000);

    setDate("abcd");
    QCOMPARE(reads().size(), 1);
    QCOMPARE(m_editors, 0);
    QVERIFY(writes().isEmpty());
    QVERIFY(!m_window->findChild<InfoMes2*>());
    expectMessage(message, colour);
    const bool wrongPassword = mode == int(sim::Mode::WrongPassword);
    // Only a wrong password clears the stored password.
    QCOMPARE(link.password().isEmpty(), wrongPassword);
    // A wrong password stops the operation timers; a reply the command does
    // not know leaves them alone.
    const bool stopped = wrongPassword || mode == int(sim::Mode::Silent);
    // stopped is true for the wrong-password and silent rows; for the other rows the rescan timer
    // is still running after the command.
    QCOMPARE(link.operationTimer(DeviceLink::kDefaultsRescanTimer) == DeviceLink::kStoppedTimer, stopped);
    m_window->errorBox()->close();
}

// Nothing speaks to the unit while its clock is in the editor, and nothing
// starts the timers again afterwards, whatever the operator chooses.
void TestClock::acceptedReadStopsEveryTimer()
{
    DeviceLink& link = m_window->link();
    // Both periods are long so neither timer fires during the test; the window then has exactly
    // two timers.
    link.restartKeepAlive(60000);
    link.startOperationTimer(DeviceLink::kDefaultsRescanTimer, 60000);
    QCOMPARE(runningTimers(), 2);

    int timersInEditor = -1;
    setDate("abcd", [&](DateTime* editor) {
        timersInEditor = runningTimers();
        // pushButtonDT2 closes the editor without writing; the empty writes() list and the
        // unchanged unit clock prove that no write went out.
        QTest::mouseClick(editor->pushButtonDT2, Qt::LeftButton);
    });
    QCOMPARE(m_editors, 1);
    QCOMPARE(timersInEditor, 0);
    QCOMPARE(runningTimers(), 0);
    QCOMPARE(link.keepAliveTimer(), DeviceLink::kStoppedTimer);
    QVERIFY(writes().isEmpty());
    QVERIFY(!m_window->errorBox()->isVisible());
    QVERIFY(!m_window->findChild<InfoMes2*>());
    QCOMPARE(m_sim->unit(0).clock, clock(24, 6, 30, 0, 13, 45, 7));
}

// Whatever clock bytes arrive, the editor shows a real date and time, and
// Apply writes that back.
void TestClock::clockFromUnit_data()
{
    QTest::addColumn<QByteArray>("unitClock");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::newRow("out of range")
        << clock(120, 0, 0, 9, 24, 60, 61) << int(sim::Mode::Normal) << 0
        << QStringList{"2099", "01", "01", "23", "59", "59", "Saturday"} << clock(99, 1, 1, 6, 23, 59, 59);
    QTest::newRow("day past the month's end")
        << clock(23, 2, 31, 3, 0, 0, 0) << int(sim::Mode::Normal) << 0
        << QStringList{"2023", "02", "28", "00", "00", "00", "Wednesday"} << clock(23, 2, 28, 3, 0, 0, 0);
    // The reply stops after the header and 3 clock bytes; the rest reads as 0.
    QTest::newRow("short reply")
        << clock(24, 6, 30, 2, 13, 45, 7) << int(sim::Mode::Truncate) << 9
        << QStringList{"2024", "06", "30", "00", "00", "00", "Sunday"} << clock(24, 6, 30, 0, 0, 0, 0);
    QTest::newRow("oversized reply")
        << clock(24, 6, 30, 2, 13, 45, 7) << int(sim::Mode::Oversize) << 5000
        << QStringList{"2024", "06", "30", "13", "45", "07", "Tuesday"} << clock(24, 6, 30, 2, 13, 45, 7);
    // clang-format on
}

void TestClock::clockFromUnit()
{
    QFETCH(QByteArray, unitClock);
    QFETCH(int, mode);
    QFETCH(int, length);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, written);
    // Only the clock is replaced; the unit's other settings stay as init set them.
    sim::UnitSettings unit = m_sim->unit(0);
    unit.clock = unitClock;
    m_sim->setUnit(0, unit);
    behave(sim::Request::ReadClock, sim::Mode(mode), length);

    QStringList seen;
    setDate("abcd", [&seen](DateTime* editor) {
        seen = shown(editor);
        QTest::mouseClick(editor->pushButtonDT1, Qt::LeftButton);
    });
    QCOMPARE(seen, texts);
    QCOMPARE(writes().size(), 1);
    // Only the seven record bytes at offset 33 are compared, in hex, so a mismatch prints
    // readably.
    QCOMPARE(writes()[0].bytes.mid(33, 7).toHex(' '), written.toHex(' '));
    QVERIFY(m_window->findChild<InfoMes2*>("mse"));
}

void TestClock::writeOutcomes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("wrong password") << int(sim::Mode::WrongPassword) << kWrongPassword << QColor(180, 30, 30);
    QTest::newRow("refused") << int(sim::Mode::Refuse) << QString() << QColor();
    QTest::newRow("garbage") << int(sim::Mode::Garbage) << QString() << QColor();
    QTest::newRow("no reply") << int(sim::Mode::Silent) << kNoReply << QColor(100, 10, 10);
    // clang-format on
}

void TestClock::writeOutcomes()
{
    QFETCH(int, mode);
    QFETCH(QString, message);
    QFETCH(QColor, colour);
    // The editor still opens in every row, since only the write is made to misbehave; length 64
    // sizes the Garbage reply.
    behave(sim::Request::WriteClock, sim::Mode(mode), 64);

    setDate("abcd");
    QCOMPARE(m_editors, 1);
    QCOMPARE(writes().size(), 1);
    QVERIFY(!m_window->findChild<InfoMes2*>());
    expectMessage(message, colour);
    // As with reads, only a wrong password clears the stored password.
    QCOMPARE(m_window->link().password().isEmpty(), mode == int(sim::Mode::WrongPassword));
    m_window->errorBox()->close();
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
