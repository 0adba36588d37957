// Restore defaults, the relay resets and the address change, driven from the
// main window's buttons against simulated units on the test LAN.
#include "core/ipv4.h"
#include "dialogs/changeip.h"
#include "guitestbase.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/messageerr.h"
#include "messages/password.h"
#include "modal.h"
#include "sim/simulator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cstring>
#include <thread>

namespace
{

// The unit under test; kOtherUnit is the new address typed in address changes and, in one test, a
// target set away from the unit.
const QString kUnit = QStringLiteral("10.77.0.10");
const QString kOtherUnit = QStringLiteral("10.77.0.20");
const QString kIncorrect = QStringLiteral("You entered incorrect password.\nAccess denied.");

// Types text key by key; a character outside ASCII comes as a key event
// that carries only its text, as a keyboard layout gives it.
void typeText(QLineEdit* field, const QString& text)
{
    // Example: for "ab" followed by the character 0x20AC, a and b go as key clicks and the third
    // character goes as a Key_unknown event that carries only its text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Answers the password prompt that the next command opens.
void answerPassword(const QString& typed, bool accept)
{
    // The GetPassword check proves the prompt holds exactly the typed text, non-ASCII characters
    // included, before OK or Cancel is clicked.
    answerModal<Password>([typed, accept](Password* prompt) {
        QCOMPARE(prompt->objectName(), QStringLiteral("pas"));
        typeText(prompt->lineEditPasw, typed);
        QCOMPARE(prompt->GetPassword(), typed);
        QTest::mouseClick(accept ? prompt->pushButtonPswOk : prompt->pushButtonPaswCan, Qt::LeftButton);
    });
}

// Answers the change-address prompt that the next command opens; Cancel when
// typed is null.
void answerChangeIP(const QString& typed, QString* oldShown = nullptr)
{
    // Only a null typed means Cancel; an empty non-null string types nothing and clicks Apply,
    // which the "empty" row of changeAddressRefusedBeforeSending relies on.
    answerModal<ChangeIP>([typed, oldShown](ChangeIP* prompt) {
        if (oldShown)
            *oldShown = prompt->lineEditOldIP->text();
        if (typed.isNull()) {
            QTest::mouseClick(prompt->pushButtonN2, Qt::LeftButton);
            return;
        }
        QTest::keyClicks(prompt->lineEditNewIP, typed);
        QTest::mouseClick(prompt->pushButtonN1, Qt::LeftButton);
    });
}

// Only visible boxes count, because a closed information box can still be a child of the window.
QList<InfoMes2*> shownInformation(const MainWindow& window)
{
    QList<InfoMes2*> shown;
    for (InfoMes2* box : window.findChildren<InfoMes2*>())
        if (box->isVisible())
            shown.append(box);
    return shown;
}

QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// True when every byte from index from to the end is zero, and also when that range is empty.
bool allZero(const QByteArray& bytes, int from)
{
    for (int i = from; i < bytes.size(); ++i)
        if (bytes.at(i) != '\0')
            return false;
    return true;
}

// Names the three password-guarded buttons so that data rows can say which one to press.
enum class Button { Defaults, Reset0, Reset1 };

} // namespace

class TestCommands : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();

    void guardedRequest_data();
    void guardedRequest();
    void resetAcceptedWhateverByteThree();
    void lateReplyAnswersNoLaterRequest_data();
    void lateReplyAnswersNoLaterRequest();
    void wrongPasswordStopsOperationTimersOnly();
    void cancelSendsNothing_data();
    void cancelSendsNothing();
    void requestTakesCurrentLengthAndUnitAddress();

    void changeAddress_data();
    void changeAddress();
    void changeAddressTakesOnlyTheUnitsAnswer_data();
    void changeAddressTakesOnlyTheUnitsAnswer();
    void changeAddressRefusedBeforeSending_data();
    void changeAddressRefusedBeforeSending();
    void wrongAddressBoxOutlivesCommand();
    void rescanFollows_data();
    void rescanFollows();

  private:
    QPushButton* button(Button which) const;
    void click(Button which) { QTest::mouseClick(button(which), Qt::LeftButton); }
};

void TestCommands::init()
{
    GuiTestBase::init();
    sim::UnitSettings unit;
    unit.address = kUnit;
    startUnits({unit});
    // The unit is current as after a selection; the selection itself is not
    // under test here.
    chooseAddress(kUnit);
}

QPushButton* TestCommands::button(Button which) const
{
    switch (which) {
    case Button::Defaults:
        return m_window->pushButtonMW8;
    case Button::Reset0:
        return m_window->pushButtonR0;
    case Button::Reset1:
        return m_window->pushButtonR1;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

void TestCommands::guardedRequest_data()
{
    QTest::addColumn<Button>("which");
    QTest::addColumn<QString>("unitPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("request");  // bytes 0 on; every later byte is 0
    QTest::addColumn<QString>("information"); // the information box, or null
    QTest::addColumn<QString>("error");       // the shared error box, or null
    QTest::addColumn<QColor>("errorColour");
    QTest::addColumn<bool>("rescan");

    const int normal = int(sim::Mode::Normal);
    const QString defaultsSet =
        QStringLiteral("Default values was set.<br>Please wait for Norvane's restart.");
    const QString resetDone = QStringLiteral("Reset done.");
    const QString defaultsRefused = QStringLiteral("Error: Default values can't  be set.");
    const QString switch0Refused =
        QStringLiteral("Error: Can't turn OFF switch 0<br>Please check the configuration.");
    const QString switch1Refused =
        QStringLiteral("Error: Can't turn OFF switch 1<br>Please check the configuration.");
    const QColor refusal(150, 10, 10);
    const QColor wrong(180, 30, 30);

    // The defaults request stops at the Base64 padding; the resets carry it.
    QTest::newRow("defaults accepted") << Button::Defaults << "abcd"
                                       << "abcd" << normal << QByteArray("\x01\x00\x08YWJjZA", 9)
                                       << defaultsSet << QString() << QColor() << true;
    QTest::newRow("reset 0 accepted") << Button::Reset0 << "abcd"
                                      << "abcd" << normal << QByteArray("\x01\x00\x0aYWJjZA==", 11)
                                      << resetDone << QString() << QColor() << false;
    QTest::newRow("reset 1 accepted") << Button::Reset1 << "abcd"
                                      << "abcd" << normal << QByteArray("\x01\x00\x0bYWJjZA==", 11)
                                      << resetDone << QString() << QColor() << false;
    // An empty password gives a request of just the three header bytes, and the restore still
    // succeeds.
    QTest::newRow("empty password") << Button::Defaults << ""
                                    << "" << normal << QByteArray("\x01\x00\x08", 3) << defaultsSet
                                    << QString() << QColor() << true;
    // Fifteen bytes make five whole Base64 groups, 20 characters with no padding; with the 3
    // header bytes that is 23.
    QTest::newRow("15 characters, 20 in Base64")
        << Button::Reset0 << "abcdefghijklmno"
        << "abcdefghijklmno" << normal << QByteArray("\x01\x00\x0aYWJjZGVmZ2hpamtsbW5v", 23) << resetDone
        << QString() << QColor() << false;
    // The character 0x20AC does not fit in a byte and goes out as 0; the three bytes give four
    // Base64 characters with no padding, 3 + 4 = 7.
    QTest::newRow("character above 0xFF sent as 0")
        << Button::Reset1 << QStringLiteral("ab") + QChar(0x20AC) << QStringLiteral("ab") + QChar(0x20AC)
        << normal << QByteArray("\x01\x00\x0bYWIA", 7) << resetDone << QString() << QColor() << false;

    QTest::newRow("defaults refused")
        << Button::Defaults << "abcd"
        << "abcd" << int(sim::Mode::Refuse) << QByteArray("\x01\x00\x08YWJjZA", 9) << QString()
        << defaultsRefused << refusal << false;
    QTest::newRow("reset 0 unanswered")
        << Button::Reset0 << "abcd"
        << "abcd" << int(sim::Mode::Silent) << QByteArray("\x01\x00\x0aYWJjZA==", 11) << QString()
        << switch0Refused << refusal << false;
    QTest::newRow("reset 1 garbage") << Button::Reset1 << "abcd"
                                     << "abcd" << int(sim::Mode::Garbage)
                                     << QByteArray("\x01\x00\x0bYWJjZA==", 11) << QString() << switch1Refused
                                     << refusal << false;
    // The typed password differs from the unit's in its last character, so the unit answers with a
    // wrong password even though the mode is Normal.
    QTest::newRow("defaults wrong password") << Button::Defaults << "abcd"
                                             << "abce" << normal << QByteArray("\x01\x00\x08YWJjZQ", 9)
                                             << QString() << kIncorrect << wrong << false;
    // Here the password is right, but the unit is made to answer as if it were wrong; the operator
    // sees the same message.
    QTest::newRow("reset 0 wrong password")
        << Button::Reset0 << "abcd"
        << "abcd" << int(sim::Mode::WrongPassword) << QByteArray("\x01\x00\x0aYWJjZA==", 11) << QString()
        << kIncorrect << wrong << false;
}

void TestCommands::guardedRequest()
{
    QFETCH(Button, which);
    QFETCH(QString, unitPassword);
    QFETCH(QString, typed);
    QFETCH(int, mode);
    QFETCH(QByteArray, request);
    QFETCH(QString, information);
    QFETCH(QString, error);
    QFETCH(QColor, errorColour);
    QFETCH(bool, rescan);

    sim::UnitSettings unit = m_sim->unit(0);
    unit.password = unitPassword;
    m_sim->setUnit(0, unit);
    sim::Behaviour behaviour;
    behaviour.mode = sim::Mode(mode);
    // Request::Any applies the mode to every request unit 0 receives.
    m_sim->setBehaviour(0, sim::Request::Any, behaviour);

    answerPassword(typed, true);
    click(which);

    // request.at(2) is the subcommand byte, so only this command's requests are picked, and
    // exactly one must have been sent.
    const QList<sim::Received> sent = m_sim->received(1, 0, quint8(request.at(2)));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().to, sim::addressValue(kUnit));
    // Every guarded request is 959 bytes long.
    QCOMPARE(sent.first().bytes.size(), 959);
    QCOMPARE(sent.first().bytes.left(request.size()), request);
    QVERIFY(allZero(sent.first().bytes, request.size()));

    const QList<InfoMes2*> shown = shownInformation(*m_window);
    if (information.isNull()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->objectName(), QStringLiteral("mse"));
        QVERIFY(shown.first()->isModal());
        QCOMPARE(shown.first()->textLabelIM->text(), information);
    }
    MessageErr* box = m_window->errorBox();
    if (error.isNull()) {
        QVERIFY(!box->isVisible());
        // On success the link keeps the typed password for later commands.
        QCOMPARE(m_window->link().password(), typed);
    } else {
        // Only the command's own words: never the no-reply message.
        QVERIFY(box->isVisible());
        QCOMPARE(box->textLabelMeEr->text(), error);
        QCOMPARE(textColour(box->textLabelMeEr), errorColour);
        // Only a wrong password clears it; a refusal, silence or garbage keep what was typed.
        QCOMPARE(m_window->link().password(), error == kIncorrect ? QString() : typed);
    }
    // Timer 6 runs only in the rows that mark a rescan: an accepted restore of defaults.
    QCOMPARE(m_window->link().operationTimer(6) > 0, rescan);
}

void TestCommands::resetAcceptedWhateverByteThree()
{
    // The unit itself stays silent; an answer 1,0,2,9 from its address
    // follows the request.
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(0, sim::Request::Reset0, silent);
    // The thread waits up to 10 s for the reset request and answers it from the unit's address to
    // the port it came from; if no request came it just returns, so the check on resetS0 fails
    // instead of hanging.
    std::thread answerer([this] {
        if (!m_sim->waitForReceived(1, 10000) || m_sim->received(1, 0, 10).isEmpty())
            return;
        const sim::Received request = m_sim->received(1, 0, 10).first();
        m_sim->sendRaw(kUnit, request.from, request.fromPort, QByteArray("\x01\x00\x02\x09\0\0\0", 7));
    });
    // Joins the thread on every exit, including a failed check, because destroying a joinable
    // std::thread ends the program.
    auto joiner = qScopeGuard([&answerer] { answerer.join(); });
    answerPassword(QStringLiteral("abcd"), true);
    // resetS0 reports the reset as done for this answer, whose byte three is 9.
    QVERIFY(m_window->resetS0());

    const QList<InfoMes2*> shown = shownInformation(*m_window);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->textLabelIM->text(), QStringLiteral("Reset done."));
    // No rescan timer is started after a reset.
    QVERIFY(m_window->link().operationTimer(6) <= 0);
}

void TestCommands::lateReplyAnswersNoLaterRequest_data()
{
    QTest::addColumn<bool>("waitForIt");
    QTest::newRow("queued before the next request") << true;
    QTest::newRow("arriving while the next request waits") << false;
}

void TestCommands::lateReplyAnswersNoLaterRequest()
{
    QFETCH(bool, waitForIt);
    // The first reset's answer comes after the command gave up on it (the
    // quiet exchange waits 1.4 s at most)...
    sim::Behaviour late;
    // 2100 ms is past the 1.4 s wait, so resetS1 gives up and reports a failure before the answer
    // arrives.
    late.delayMs = 2100;
    m_sim->setBehaviour(0, sim::Request::Reset1, late);
    answerPassword(QStringLiteral("abcd"), true);
    QVERIFY(!m_window->resetS1());
    MessageErr* box = m_window->errorBox();
    QCOMPARE(box->textLabelMeEr->text(),
             QStringLiteral("Error: Can't turn OFF switch 1<br>Please check the configuration."));
    box->close();
    // With waitForIt the late answer is already queued on the link before reset 0 is sent;
    // otherwise it arrives while resetS0 is waiting.
    if (waitForIt)
        QVERIFY(m_window->link().waitForData(5000));

    // ...before, or while, the next reset waits for a unit that no longer
    // answers: it is no answer to that one.
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    // From here the unit answers nothing, so the only answer resetS0 could see is the stale one
    // meant for reset 1.
    m_sim->setBehaviour(0, sim::Request::Any, silent);
    answerPassword(QStringLiteral("abcd"), true);
    // resetS0 must still fail: a reply to the earlier request does not count as a reply to this
    // one.
    QVERIFY(!m_window->resetS0());
    QVERIFY(shownInformation(*m_window).isEmpty());
    QVERIFY(box->isVisible());
    QCOMPARE(box->textLabelMeEr->text(),
             QStringLiteral("Error: Can't turn OFF switch 0<br>Please check the configuration."));
    // Without waitForIt the late answer can arrive after resetS0 returns, so the test waits a
    // second before it counts requests.
    QTest::qWait(waitForIt ? 0 : 1000);
    // One request each for subcommand 11 (reset 1) and 10 (reset 0) shows that neither was sent
    // again.
    QCOMPARE(m_sim->received(1, 0, 11).size(), 1);
    QCOMPARE(m_sim->received(1, 0, 10).size(), 1);
}

void TestCommands::wrongPasswordStopsOperationTimersOnly()
{
    DeviceLink& link = m_window->link();
    // Long periods keep timer 4 and the keep-alive from firing during the test.
    link.startOperationTimer(4, 60000);
    link.restartKeepAlive(60000);
    sim::Behaviour wrong;
    wrong.mode = sim::Mode::WrongPassword;
    m_sim->setBehaviour(0, sim::Request::Defaults, wrong);

    answerPassword(QStringLiteral("abcd"), true);
    QVERIFY(!m_window->DafaultSet());

    // Only the operation timer stops; the keep-alive is still running.
    QCOMPARE(link.operationTimer(4), DeviceLink::kStoppedTimer);
    QVERIFY(link.keepAliveTimer() > 0);
    QVERIFY(link.password().isEmpty());
    QCOMPARE(m_window->errorBox()->textLabelMeEr->text(), kIncorrect);
    QVERIFY(shownInformation(*m_window).isEmpty());
}

void TestCommands::cancelSendsNothing_data()
{
    QTest::addColumn<Button>("which");
    QTest::newRow("defaults") << Button::Defaults;
    QTest::newRow("reset 0") << Button::Reset0;
    QTest::newRow("reset 1") << Button::Reset1;
}

void TestCommands::cancelSendsNothing()
{
    QFETCH(Button, which);
    // A cancelled prompt must also clear a password stored earlier.
    m_window->link().setPassword(QStringLiteral("typed before"));

    answerPassword(QStringLiteral("abcd"), false);
    click(which);

    // Gives any request time to reach the simulator before the test checks that none did.
    QTest::qWait(300);
    QVERIFY(m_sim->received().isEmpty());
    QVERIFY(!m_window->errorBox()->isVisible());
    QVERIFY(shownInformation(*m_window).isEmpty());
    QVERIFY(m_window->link().password().isEmpty());
}

void TestCommands::requestTakesCurrentLengthAndUnitAddress()
{
    // Right after an address change the four bytes hold the new address and
    // the 32-bit value the old, and the target is elsewhere; after a firmware
    // upload the length is 1029.
    DeviceLink& link = m_window->link();
    unsigned char unitBytes[4];
    // Saves the unit's four address bytes before they are overwritten.
    std::memcpy(unitBytes, link.unitBytes(), 4);
    unsigned char otherBytes[4];
    LongToIP(sim::addressValue(kOtherUnit), otherBytes);
    // In this order the calls leave the target at the other address, the unit's 32-bit value at
    // the unit, and its four bytes at the other address.
    link.setUnit(otherBytes);
    link.aimAtUnit();
    link.setUnit(unitBytes);
    link.setUnitBytes(otherBytes);
    link.beginUpload();

    answerPassword(QStringLiteral("abcd"), true);
    click(Button::Defaults);

    const QList<sim::Received> sent = m_sim->received(1, 0, 8);
    QCOMPARE(sent.size(), 1);
    // The request goes to the unit's 32-bit address, not to the four bytes or the stale target, at
    // the current 1029-byte length, and afterwards the link is aimed at the unit.
    QCOMPARE(sent.first().to, sim::addressValue(kUnit));
    QCOMPARE(sent.first().bytes.size(), 1029);
    QCOMPARE(link.target(), sim::addressValue(kUnit));
}

void TestCommands::changeAddress_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("information");
    QTest::addColumn<QString>("error");

    QTest::newRow("accepted") << int(sim::Mode::Normal)
                              << "New IP address  was accepted.<br>Please wait for Kelo's restart."
                              << QString();
    QTest::newRow("unanswered") << int(sim::Mode::Silent) << QString() << "New IP address wasn't set.";
    QTest::newRow("refused") << int(sim::Mode::Refuse) << QString() << "New IP address wasn't set.";
}

void TestCommands::changeAddress()
{
    QFETCH(int, mode);
    QFETCH(QString, information);
    QFETCH(QString, error);

    sim::Behaviour behaviour;
    behaviour.mode = sim::Mode(mode);
    m_sim->setBehaviour(0, sim::Request::ChangeAddress, behaviour);
    DeviceLink& link = m_window->link();
    // The upload length and a password are set beforehand to show what the address change resets:
    // the length goes back to 959, the password stays.
    link.beginUpload();
    link.setPassword(QStringLiteral("kept"));

    QString oldShown;
    answerChangeIP(kOtherUnit, &oldShown);
    QTest::mouseClick(m_window->pushButtonMW7, Qt::LeftButton);
    // The prompt shows the current unit as the old address.
    QCOMPARE(oldShown, kUnit);

    const QList<sim::Received> sent = m_sim->received(3, 0, 1);
    QVERIFY(!sent.isEmpty());
    // The address change goes to the broadcast address as class 3, subcommand 1, at 959 bytes.
    QCOMPARE(sent.first().to, DeviceLink::kBroadcast);
    QCOMPARE(sent.first().bytes.size(), 959);
    QCOMPARE(sent.first().bytes.left(7), QByteArray("\x03\x00\x01\x0a\x4d\x00\x14", 7));
    QVERIFY(allZero(sent.first().bytes, 7));

    const QList<InfoMes2*> shown = shownInformation(*m_window);
    if (information.isNull()) {
        QVERIFY(shown.isEmpty());
        QVERIFY(m_window->errorBox()->isVisible());
        QCOMPARE(m_window->errorBox()->textLabelMeEr->text(), error);
        QCOMPARE(textColour(m_window->errorBox()->textLabelMeEr), QColor(150, 10, 10));
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->objectName(), QStringLiteral("mse"));
        QCOMPARE(shown.first()->textLabelIM->text(), information);
        QVERIFY(!m_window->errorBox()->isVisible());
    }

    // Whatever the outcome, the four unit bytes hold the new address, the 32-bit value keeps the
    // old one, and the target stays the broadcast address.
    QCOMPARE(ipBytesToText(link.unitBytes()), kOtherUnit);
    QCOMPARE(link.unitAddress(), sim::addressValue(kUnit));
    QCOMPARE(link.target(), DeviceLink::kBroadcast);
    QCOMPARE(link.datagramLength(), 959);
    QCOMPARE(link.password(), QStringLiteral("kept"));
    // Timer 4 is running after each of the three outcomes.
    QVERIFY(link.operationTimer(4) > 0);
}

void TestCommands::changeAddressTakesOnlyTheUnitsAnswer_data()
{
    QTest::addColumn<QString>("unitAnswersFrom");
    QTest::addColumn<bool>("strangerAnswersFirst");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("another host's answer first, then the unit's") << kUnit << true << true;
    QTest::newRow("the unit from its new address") << kOtherUnit << false << true;
    // An acceptance from an address that is neither the unit's old one nor its new one is not
    // taken.
    QTest::newRow("an acceptance from another host") << QStringLiteral("10.77.0.250") << false << false;
}

void TestCommands::changeAddressTakesOnlyTheUnitsAnswer()
{
    QFETCH(QString, unitAnswersFrom);
    QFETCH(bool, strangerAnswersFirst);
    QFETCH(bool, accepted);

    sim::Behaviour unit;
    // The reply is sent from another address only when the row names one; the 100 ms delay lets
    // the stranger's answer arrive first.
    if (unitAnswersFrom != kUnit)
        unit.fromAddress = unitAnswersFrom;
    unit.delayMs = 100;
    m_sim->setBehaviour(0, sim::Request::ChangeAddress, unit);
    if (strangerAnswersFirst) {
        // Another host on the LAN hears the broadcast and answers at once
        // with bytes of its own.
        sim::UnitSettings stranger;
        stranger.address = QStringLiteral("10.77.0.30");
        const int s = m_sim->addUnit(stranger);
        sim::Behaviour keeps;
        keeps.mode = sim::Mode::Garbage;
        keeps.length = 3;
        // Three bytes of garbage from another host must not be taken as the unit's answer.
        m_sim->setBehaviour(s, sim::Request::ChangeAddress, keeps);
    }

    answerChangeIP(kOtherUnit);
    // IPchan returns true once the request has gone out, whether or not the unit accepts it;
    // acceptance shows only in the boxes.
    QVERIFY(m_window->IPchan());

    if (accepted) {
        QCOMPARE(shownInformation(*m_window).size(), 1);
        QVERIFY(!m_window->errorBox()->isVisible());
    } else {
        QVERIFY(shownInformation(*m_window).isEmpty());
        QCOMPARE(m_window->errorBox()->textLabelMeEr->text(), QStringLiteral("New IP address wasn't set."));
    }
}

void TestCommands::changeAddressRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("typed"); // null: Cancel
    QTest::addColumn<QString>("error");
    QTest::newRow("cancel") << QString() << QString();
    QTest::newRow("0.0.0.0") << "0.0.0.0" << QString();
    QTest::newRow("part above 255") << "10.77.0.256"
                                    << "You entered wrong IP address.";
    QTest::newRow("empty") << ""
                           << "You entered wrong IP address.";
    // Every unit that heard it would be lost.
    QTest::newRow("broadcast address") << "255.255.255.255"
                                       << "You entered wrong IP address.";
    QTest::newRow("loopback") << "127.0.0.1"
                              << "You entered wrong IP address.";
    QTest::newRow("multicast") << "224.0.0.5"
                               << "You entered wrong IP address.";
    QTest::newRow("this-host range") << "0.1.2.3"
                                     << "You entered wrong IP address.";
}

void TestCommands::changeAddressRefusedBeforeSending()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);

    DeviceLink& link = m_window->link();
    // Timer 6 runs beforehand to show that a change refused before sending stops it and starts no
    // timer 4, whatever the reason.
    link.startOperationTimer(6, 60000);
    const quint32 unitAddress = link.unitAddress();

    answerChangeIP(typed);
    // IPchan returns false when nothing was sent.
    QVERIFY(!m_window->IPchan());

    QTest::qWait(300);
    QVERIFY(m_sim->received().isEmpty());
    QCOMPARE(link.operationTimer(6), DeviceLink::kStoppedTimer);
    QVERIFY(link.operationTimer(4) <= 0);
    QCOMPARE(ipBytesToText(link.unitBytes()), kUnit);
    QCOMPARE(link.unitAddress(), unitAddress);
    QVERIFY(!m_window->errorBox()->isVisible());
    QVERIFY(shownInformation(*m_window).isEmpty());

    // The wrong-address box belongs to the prompt and is not the shared error box, so it is sought
    // among the window's other visible MessageErr children.
    MessageErr* promptBox = nullptr;
    for (MessageErr* b : m_window->findChildren<MessageErr*>())
        if (b != m_window->errorBox() && b->isVisible())
            promptBox = b;
    if (error.isNull()) {
        QVERIFY(!promptBox);
        return;
    }
    QVERIFY(promptBox);
    auto closer = qScopeGuard([promptBox] { promptBox->close(); });
    QCOMPARE(promptBox->textLabelMeEr->text(), error);
    QCOMPARE(textColour(promptBox->textLabelMeEr), QColor(10, 10, 140));
}

void TestCommands::wrongAddressBoxOutlivesCommand()
{
    // "10.77" has only two parts, so it is rejected.
    answerChangeIP(QStringLiteral("10.77"));
    QVERIFY(!m_window->IPchan());

    // The prompt stays (hidden) while its error box is on screen, and goes
    // with the box once the operator has closed it.
    auto* prompt = m_window->findChild<ChangeIP*>();
    QVERIFY(prompt);
    QVERIFY(!prompt->isVisible());
    auto* box = prompt->findChild<MessageErr*>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // A short wait shows that nothing still pending closes the box after IPchan has returned.
    QTest::qWait(100);
    QVERIFY(box->isVisible());

    QTest::mouseClick(box->pushButtonMeEr, Qt::LeftButton);
    // The prompt is deleted only after the box closes; QTRY_VERIFY waits for that deferred
    // deletion.
    QTRY_VERIFY(!m_window->findChild<ChangeIP*>());
}

void TestCommands::rescanFollows_data()
{
    QTest::addColumn<bool>("addressChange");
    QTest::newRow("restore of defaults") << false;
    QTest::newRow("unanswered address change") << true;
}

void TestCommands::rescanFollows()
{
    QFETCH(bool, addressChange);

    if (addressChange) {
        sim::Behaviour silent;
        silent.mode = sim::Mode::Silent;
        m_sim->setBehaviour(0, sim::Request::ChangeAddress, silent);
        answerChangeIP(kOtherUnit);
        // IPchan is true because the request was sent, even though the unit never answers.
        QVERIFY(m_window->IPchan());
        m_window->errorBox()->close();
    } else {
        answerPassword(QStringLiteral("abcd"), true);
        QVERIFY(m_window->DafaultSet());
        shownInformation(*m_window).first()->close();
    }
    // Cleared so that only the coming rescan's requests are counted.
    m_sim->clearReceived();

    // About 5 s later the network is scanned once more: an identify broadcast.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim->received(73, 0, 0).isEmpty(), 15000);
    // The rescan is an identify request, class 73, sent to the broadcast address.
    QCOMPARE(m_sim->received(73, 0, 0).first().to, DeviceLink::kBroadcast);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
