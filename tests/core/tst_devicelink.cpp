// The device protocol core against simulated units on the private test LAN:
// the receive routine's failure rule, each exchange pattern's waits and
// retries, the sender check, a socket of its own for each request and the
// request bytes.
#include "core/devicelink.h"
#include "core/firmwareimage.h"
#include "core/ipv4.h"
#include "firmwarefiles.h"
#include "localports.h"
#include "simulator.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

namespace
{

// The unit lives on the test LAN; kStranger is another address on it, used wherever a datagram
// must come from the wrong sender.
const QString kUnitAddress = QStringLiteral("10.77.0.10");
const QString kStranger = QStringLiteral("10.77.0.250");

// Stands in for the main window: its timers are real timers of a QObject,
// and its error box is a list of the messages shown.
class Host : public QObject, public LinkHost
{
  public:
    // Each timer is a real QObject timer, and its id is kept in running so tests can see which
    // timers the link left alive.
    int startLinkTimer(int msecs) override
    {
        const int id = startTimer(msecs);
        running.insert(id);
        return id;
    }
    // Only ids this host started and has not yet killed are passed to killTimer; a second kill of
    // the same id is a no-op because remove returns false.
    void killLinkTimer(int id) override
    {
        if (running.remove(id))
            killTimer(id);
    }
    // Kills every recorded timer and empties the set, so running is empty afterwards whatever the
    // link had started.
    void killAllLinkTimers() override
    {
        for (int id : std::as_const(running))
            killTimer(id);
        running.clear();
    }
    // The two lists grow together: roles at index i belongs to messages at index i.
    void showLinkError(const QString& text, MessageRole role) override
    {
        messages.append(text);
        roles.append(role);
    }
    // Indices are appended in the order the link reports them, so a test can check both which
    // timers were reported and how often.
    void operationTimerInterrupted(int index) override { interrupted.append(index); }
    QSet<int> running;
    QList<int> interrupted;
    QStringList messages;
    QList<MessageRole> roles;
};

// An address given to the tool's interface for one test, as `ip addr add`
// takes it ("10.93.0.1/24 brd 10.93.0.127"), taken away again at the end.
class ToolAddress
{
  public:
    explicit ToolAddress(const QString& spec) : m_words(spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {}
    // Removes the address only when add succeeded, so a refused or never-made add runs no ip addr
    // del.
    ~ToolAddress()
    {
        if (m_added)
            ip("del");
    }
    ToolAddress(const ToolAddress&) = delete;
    ToolAddress& operator=(const ToolAddress&) = delete;
    // False when ip refused it.
    bool add() { return m_added = ip("add"); }

  private:
    // Runs ip addr with the verb, then the spec's words, then dev kelo-tool. Only exit code 0
    // counts as success; a process that fails to start or crashes gives a non-zero result.
    bool ip(const char* verb) const
    {
        return QProcess::execute("ip", QStringList{"addr", QString::fromLatin1(verb)} + m_words +
                                           QStringList{"dev", "kelo-tool"}) == 0;
    }
    QStringList m_words;
    bool m_added = false;
};

// Wraps the first n bytes of a raw buffer so QCOMPARE can show them.
QByteArray bytesOf(const unsigned char* data, int n)
{
    return QByteArray(reinterpret_cast<const char*>(data), n);
}

} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void receiveCopiesAllButLastThreeBytes_data();
    void receiveCopiesAllButLastThreeBytes();
    void missWithFlagOneAndLowCounterPassesQuietly();
    void missWithFlagZeroStopsEverything();
    void stopAllTimersSparesKeepAlive();
    void stopsTellWhichRunningTimersTheyEnded();
    void standardExchange_data();
    void standardExchange();
    void quietExchangeNeverShowsTheMessage();
    void quietExchangeTakesALateReply();
    void startExchangeShowsTheMessageAfterItsSecondMiss();
    void broadcastExchangeTakesAnySender();
    void chunkExchangeHasNoSecondAttempt();
    void chunkExchangeKeepsItsUnitAndLength();
    void keepAliveExchange();
    void senderCheckDropsStrangers_data();
    void senderCheckDropsStrangers();
    void queuedDatagramsAnswerNoLaterRequest();
    void lateReplyAnswersNoLaterRequest_data();
    void lateReplyAnswersNoLaterRequest();
    void nothingIsSentToANonUnit_data();
    void nothingIsSentToANonUnit();
    void aPeerIsOneHost_data();
    void aPeerIsOneHost();
    void socketErrorBelongsToItsRequest();
    void aHandfulOfLocalPorts_data();
    void aHandfulOfLocalPorts();
    void closingLetsTheUploadPortGo();
    void identifyProbeLengthAndSender();

  private:
    void useUnit();
    void giveSocketItsPort();

    // Simulator, host and link are created afresh for each test in init and destroyed in cleanup,
    // so no socket, timer or unit behaviour carries over between tests.
    std::unique_ptr<sim::Simulator> m_sim;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<DeviceLink> m_link;
    // The simulator's index for the unit at kUnitAddress, used to set that unit's behaviour per
    // request kind.
    int m_unit = -1;
};

// Each test starts with one simulated unit named Alpha at kUnitAddress. If the simulator cannot
// start, the test fails here before any link exists.
void TestDeviceLink::init()
{
    m_sim = std::make_unique<sim::Simulator>();
    sim::UnitSettings unit;
    unit.address = kUnitAddress;
    unit.name = "Alpha";
    m_unit = m_sim->addUnit(unit);
    QVERIFY(m_sim->start());
    m_host = std::make_unique<Host>();
    m_link = std::make_unique<DeviceLink>(m_host.get());
    m_link->init();
}

// The link goes first because it holds a plain pointer to the host; resetting the host first would
// leave that pointer dangling while the link is torn down.
void TestDeviceLink::cleanup()
{
    m_link.reset();
    m_host.reset();
    m_sim.reset();
}

// Converts the dotted address to four bytes with LongToIP and makes it the link's unit and target.
// Tests that use unitAddress() or target() call this first.
void TestDeviceLink::useUnit()
{
    unsigned char bytes[4];
    LongToIP(sim::addressValue(kUnitAddress), bytes);
    m_link->setUnit(bytes);
    m_link->aimAtUnit();
}

// A datagram no unit answers: the system gives the unbound socket its port.
void TestDeviceLink::giveSocketItsPort()
{
    // A four-byte request that no unit answers. The test waits until the simulator has seen it,
    // then clears the simulator's record so later counts of received requests start from zero.
    const unsigned char nonsense[4] = {0x55, 0, 0, 0};
    m_link->sendToTarget(nonsense, 4);
    QVERIFY(m_sim->waitForReceived(1, 5000));
    m_sim->clearReceived();
}

// A request of the class, sub-command and length with the unit's password.
static Request passwordRequest(unsigned char commandClass, unsigned char subCommand, int length,
                               const QString& password = QStringLiteral("abcd"))
{
    // Byte 0 is the command class, byte 2 the sub-command and the password field starts at byte 3;
    // length is how many bytes of the request go out.
    Request request;
    request.bytes[0] = commandClass;
    request.bytes[2] = subCommand;
    request.length = length;
    const QByteArray text = sim::passwordField(password);
    std::memcpy(request.bytes.data() + 3, text.constData(), text.size());
    return request;
}

// A request of the reset kind, as the commands build it.
static Request resetRequest()
{
    // Class 1, sub-command 10, 959 bytes long.
    return passwordRequest(1, 10, 959);
}

void TestDeviceLink::receiveCopiesAllButLastThreeBytes_data()
{
    // The copied count is the datagram length minus three, floored at zero: 10 bytes give 7, and 0
    // or 3 give none. A 65507-byte datagram, the largest UDP payload over IPv4, is expected to
    // yield 2045 bytes, so the copy is bounded by the receive buffer.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("copied");
    QTest::newRow("empty datagram counts as read") << 0 << 0;
    QTest::newRow("three bytes copy nothing") << 3 << 0;
    QTest::newRow("ten bytes copy seven") << 10 << 7;
    QTest::newRow("oversized is cut to the buffer") << 65507 << 2045;
}

void TestDeviceLink::receiveCopiesAllButLastThreeBytes()
{
    QFETCH(int, length);
    QFETCH(int, copied);
    useUnit();
    QByteArray raw(length, '\0');
    // A repeating pattern of 64 byte values, so a copy that starts at the wrong offset fails the
    // compare.
    for (int i = 0; i < length; ++i)
        raw[i] = char(0x30 + i % 64);
    giveSocketItsPort();
    // Sent from the unit's own address to the link's current local port, so the datagram passes
    // the sender check and reaches the receive routine.
    QVERIFY(m_sim->sendRaw(kUnitAddress, sim::addressValue("10.77.0.1"), m_link->localPort(), raw));
    QVERIFY(m_link->waitForData(5000));

    unsigned char out[DeviceLink::kBufferSize + 8];
    // The 0xCC fill is a sentinel: the check at out[copied] proves nothing was written past the
    // copied bytes, and the last byte proves nothing was written past kBufferSize.
    std::memset(out, 0xCC, sizeof out);
    // Even an empty datagram counts as a successful read, and no message is shown.
    QVERIFY(m_link->ReceivePacket(out, true));
    QCOMPARE(bytesOf(out, copied), raw.left(copied));
    QCOMPARE(int(out[copied]), 0xCC);
    QCOMPARE(int(out[DeviceLink::kBufferSize + 7]), 0xCC);
    QVERIFY(m_host->messages.isEmpty());
}

// With flag 1 and counter 0, a miss returns false but touches nothing: the operation timer keeps
// its id and keeps running, no message is shown, the receive mode stays 1 and the counter stays 0.
void TestDeviceLink::missWithFlagOneAndLowCounterPassesQuietly()
{
    useUnit();
    const int op = m_link->startOperationTimer(4, 60000);
    m_link->restartKeepAlive(60000);
    m_link->setFailureState(1, 0);
    unsigned char out[DeviceLink::kBufferSize] = {};
    QVERIFY(!m_link->ReceivePacket(out, true));
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(m_link->operationTimer(4), op);
    QVERIFY(m_host->running.contains(op));
    QCOMPARE(m_link->receiveMode(), quint8(1));
    QCOMPARE(m_link->failureCount(), qint16(0));
}

// With flag 0, a miss stops every timer the link owns, including keep-alive, all operation timers
// and spare timer 0. It shows nothing because the message argument is false, and it leaves the
// counter at 51.
void TestDeviceLink::missWithFlagZeroStopsEverything()
{
    useUnit();
    m_link->startOperationTimer(6, 60000);
    m_link->restartKeepAlive(60000);
    m_link->setFailureState(0, m_link->failureCount());
    unsigned char out[DeviceLink::kBufferSize] = {};
    QVERIFY(!m_link->ReceivePacket(out, false));
    QVERIFY(m_host->messages.isEmpty());
    QVERIFY(m_host->running.isEmpty());
    QCOMPARE(m_link->keepAliveTimer(), DeviceLink::kStoppedTimer);
    // Every operation timer slot must read as stopped, not just slot 6, which was the only one
    // started.
    for (int i = 0; i < DeviceLink::kOperationTimers; ++i)
        QCOMPARE(m_link->operationTimer(i), DeviceLink::kStoppedTimer);
    QCOMPARE(m_link->spareTimer(0), DeviceLink::kStoppedTimer);
    QCOMPARE(m_link->receiveMode(), quint8(1));
    QCOMPARE(m_link->failureCount(), qint16(51));

    // The counter outlives the flag: the next miss with the message shows it.
    QVERIFY(!m_link->ReceivePacket(out, true));
    QCOMPARE(m_host->messages, QStringList{QString::fromLatin1(DeviceLink::kNoReplyText)});
    QCOMPARE(m_host->roles.first(), MessageRole::NoReply);
}

// StopAllTimers clears only the operation timers; the keep-alive timer keeps the same id and stays
// running in the host.
void TestDeviceLink::stopAllTimersSparesKeepAlive()
{
    const int op = m_link->startOperationTimer(5, 60000);
    m_link->restartKeepAlive(60000);
    const int keepAlive = m_link->keepAliveTimer();
    m_link->StopAllTimers();
    QVERIFY(!m_host->running.contains(op));
    QVERIFY(m_host->running.contains(keepAlive));
    QCOMPARE(m_link->keepAliveTimer(), keepAlive);
    for (int i = 0; i < DeviceLink::kOperationTimers; ++i)
        QCOMPARE(m_link->operationTimer(i), DeviceLink::kStoppedTimer);
}

void TestDeviceLink::stopsTellWhichRunningTimersTheyEnded()
{
    // A timer stopped on its own is not told; a stop-all tells each running
    // operation timer once.
    m_link->startOperationTimer(5, 60000);
    // Timer 6 is stopped on its own before the stop-all, and the second StopAllTimers finds
    // nothing running. So the only report is the one for timer 5.
    m_link->startOperationTimer(6, 60000);
    m_link->stopOperationTimer(6);
    m_link->StopAllTimers();
    m_link->StopAllTimers();
    QCOMPARE(m_host->interrupted, QList<int>{5});

    m_host->interrupted.clear();
    m_link->startOperationTimer(4, 60000);
    m_link->startOperationTimer(5, 60000);
    // stopEverything reports each running operation timer, here in index order 4 then 5.
    m_link->stopEverything();
    QCOMPARE(m_host->interrupted, (QList<int>{4, 5}));

    // The failure rule's stop-all, then its StopAllTimers.
    m_host->interrupted.clear();
    useUnit();
    m_link->startOperationTimer(5, 60000);
    m_link->setFailureState(0, m_link->failureCount());
    unsigned char out[DeviceLink::kBufferSize] = {};
    // Passing false suppresses the message but not the stop-all, and timer 5 is still reported
    // only once, although the rule stops everything and then calls StopAllTimers.
    QVERIFY(!m_link->ReceivePacket(out, false));
    QCOMPARE(m_host->interrupted, QList<int>{5});
}

void TestDeviceLink::standardExchange_data()
{
    // A 450 ms delay misses the first attempt but lands within the second. A 2500 ms delay misses
    // both. A silent unit never answers. Only the rows with no reply expect a message.
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("received");
    QTest::addColumn<bool>("message");
    QTest::newRow("prompt reply") << 0 << int(sim::Mode::Normal) << true << false;
    QTest::newRow("late reply taken by the second attempt") << 450 << int(sim::Mode::Normal) << true << false;
    QTest::newRow("silent unit") << 0 << int(sim::Mode::Silent) << false << true;
    QTest::newRow("too late for both attempts") << 2500 << int(sim::Mode::Normal) << false << true;
}

void TestDeviceLink::standardExchange()
{
    QFETCH(int, delayMs);
    QFETCH(int, mode);
    QFETCH(bool, received);
    QFETCH(bool, message);
    useUnit();
    sim::Behaviour b;
    b.mode = sim::Mode(mode);
    b.delayMs = delayMs;
    m_sim->setBehaviour(m_unit, sim::Request::ReadConfig, b);
    m_link->restartKeepAlive(60000);

    // A class 1, sub-command 1 request of 962 bytes, sent to the unit through the standard pattern
    // with its retry.
    const Reply reply =
        m_link->exchange(DeviceLink::Pattern::Standard, m_link->unitAddress(), passwordRequest(1, 1, 962));
    // An answered reply must also be an accepting one for command class 1.
    QCOMPARE(reply.answered(), received);
    if (received) {
        QVERIFY(isAccepted(reply.data(), 1));
    }
    QCOMPARE(!m_host->messages.isEmpty(), message);
    // A missed first attempt runs the failure rule at once: the flag was 0.
    QCOMPARE(m_link->keepAliveTimer() > 0, delayMs == 0 && received);

    // In every row, retried and silent ones included, the simulator records exactly one matching
    // 962-byte request, addressed to the unit.
    const auto requests = m_sim->received(1, 0, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().bytes.size(), 962);
    QCOMPARE(requests.first().to, sim::addressValue(kUnitAddress));
}

// Starting from counter 60 with flag 1, a quiet miss shows no message, and the counter is left at
// 51, the same value a flag-0 miss leaves.
void TestDeviceLink::quietExchangeNeverShowsTheMessage()
{
    useUnit();
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(m_unit, sim::Request::Reset0, silent);
    m_link->setFailureState(1, 60);
    QVERIFY(!m_link->exchange(DeviceLink::Pattern::Quiet, m_link->unitAddress(), resetRequest()).answered());
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(m_link->failureCount(), qint16(51));
    // The request goes with the current datagram length.
    const auto requests = m_sim->received(1, 0, 10);
    QCOMPARE(requests.size(), 1);
    // 959 is the length that useUnit's aimAtUnit leaves in place, not a length taken from the
    // request.
    QCOMPARE(requests.first().bytes.size(), 959);
}

// A reply 800 ms late still counts for the quiet pattern.
void TestDeviceLink::quietExchangeTakesALateReply()
{
    useUnit();
    sim::Behaviour late;
    late.delayMs = 800;
    m_sim->setBehaviour(m_unit, sim::Request::Reset0, late);
    // The length of a firmware upload's data requests.
    m_link->beginUpload();
    const Reply reply = m_link->exchange(DeviceLink::Pattern::Quiet, m_link->unitAddress(), resetRequest());
    QVERIFY(reply.answered());
    QVERIFY(isAccepted(reply.data(), 1));
    // After beginUpload the same reset request goes out at 1029 bytes, the upload length, because
    // the quiet pattern uses the link's current length.
    QCOMPARE(m_sim->received(1, 0, 10).first().bytes.size(), 1029);
}

// The start pattern misses twice against a silent unit and shows exactly one message, not one per
// miss.
void TestDeviceLink::startExchangeShowsTheMessageAfterItsSecondMiss()
{
    useUnit();
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(m_unit, sim::Request::Any, silent);
    Request request;
    request.bytes[0] = 6;
    request.bytes[2] = 1;
    QVERIFY(!m_link->exchange(DeviceLink::Pattern::Start, m_link->unitAddress(), request).answered());
    QCOMPARE(m_host->messages.size(), 1);
}

// No unit is aimed at here. The request goes to kBroadcast, and the answer coming from kStranger
// instead of the unit is still taken, so the broadcast pattern skips the sender check.
void TestDeviceLink::broadcastExchangeTakesAnySender()
{
    sim::Behaviour elsewhere;
    elsewhere.fromAddress = kStranger;
    m_sim->setBehaviour(m_unit, sim::Request::ChangeAddress, elsewhere);
    Request request;
    request.bytes[0] = 3;
    request.bytes[2] = 1;
    request.bytes[3] = 10;
    request.bytes[4] = 77;
    request.bytes[6] = 11;
    const Reply reply = m_link->exchange(DeviceLink::Pattern::Broadcast, DeviceLink::kBroadcast, request);
    QVERIFY(reply.answered());
    QVERIFY(isAccepted(reply.data(), 3));
    const auto requests = m_sim->received(3, 0, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().to, DeviceLink::kBroadcast);
    // A broadcast request goes out at 959 bytes.
    QCOMPARE(requests.first().bytes.size(), 959);
}

// At a 600 ms delay the chunk pattern gives up after a single attempt; the simulator records one
// request only.
void TestDeviceLink::chunkExchangeHasNoSecondAttempt()
{
    sim::Behaviour late;
    late.delayMs = 600;
    m_sim->setBehaviour(m_unit, sim::Request::ReadConfig, late);
    const Reply reply = m_link->exchange(DeviceLink::Pattern::Chunk, sim::addressValue(kUnitAddress),
                                         passwordRequest(1, 1, 1029));
    QVERIFY(!reply.answered());
    QVERIFY(m_host->messages.isEmpty()); // flag 1, counter 0: a quiet miss
    QCOMPARE(m_sim->received(1, 0, 1).size(), 1);
}

// A chunk exchange names its own unit and length. It must send 1029 bytes to kUnitAddress and take
// that unit's answer over the other unit's earlier one, while the link's target and datagram
// length stay those of the other unit.
void TestDeviceLink::chunkExchangeKeepsItsUnitAndLength()
{
    // Another unit is the target meanwhile, with another request length.
    sim::UnitSettings other;
    other.address = QStringLiteral("10.77.0.11");
    m_sim->addUnit(other);
    unsigned char otherBytes[4];
    LongToIP(sim::addressValue(other.address), otherBytes);
    m_link->setUnit(otherBytes);
    m_link->aimAtUnit();
    QCOMPARE(m_link->datagramLength(), 959);
    // The other unit answers an earlier request before this one's answer comes.
    sim::Behaviour late;
    late.delayMs = 100;
    m_sim->setBehaviour(m_unit, sim::Request::ReadConfig, late);
    // An identify request: byte 0 is 73 and the rest are zero.
    unsigned char identify[DeviceLink::kBufferSize] = {73};
    m_link->sendToTarget(identify, 959);

    const Reply reply = m_link->exchange(DeviceLink::Pattern::Chunk, sim::addressValue(kUnitAddress),
                                         passwordRequest(1, 1, 1029));
    QVERIFY(reply.answered());
    QVERIFY(isAccepted(m_link->receivedData(), 1));
    QCOMPARE(m_link->lastReplyFrom(), sim::addressValue(kUnitAddress));
    const auto sent = m_sim->received(1, 0, 1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sim::addressText(sent.first().to), kUnitAddress);
    QCOMPARE(sent.first().bytes.size(), 1029);
    QCOMPARE(m_link->target(), sim::addressValue(other.address));
    QCOMPARE(m_link->datagramLength(), 959);
}

// During an upload the keep-alive still sends a 959-byte identify request (class 73), not a
// 1029-byte one. An answer gives a positive result and sets the receive mode to 0.
void TestDeviceLink::keepAliveExchange()
{
    useUnit();
    m_link->beginUpload();
    QVERIFY(m_link->keepAliveExchange() > 0);
    QCOMPARE(int(m_link->receivedData()[0]), 73);
    QCOMPARE(m_link->receiveMode(), quint8(0));
    const auto requests = m_sim->received(73, 0, 0);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().bytes.size(), 959);

    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(m_unit, sim::Request::Identify, silent);
    // Against a silent unit the keep-alive returns a negative result and shows no message.
    QVERIFY(m_link->keepAliveExchange() < 0);
    QVERIFY(m_host->messages.isEmpty());
}

void TestDeviceLink::senderCheckDropsStrangers_data()
{
    // Row one: the unit's reply comes from kStranger and must be refused. Row two: a stranger's
    // accepting datagram arrives first and must be skipped, so the unit's own reply, 100 ms later,
    // is taken.
    QTest::addColumn<bool>("strayFirst");
    QTest::addColumn<bool>("replyFromStranger");
    QTest::addColumn<bool>("received");
    QTest::newRow("reply from another address") << false << true << false;
    QTest::newRow("stray datagram before the reply") << true << false << true;
}

void TestDeviceLink::senderCheckDropsStrangers()
{
    QFETCH(bool, strayFirst);
    QFETCH(bool, replyFromStranger);
    QFETCH(bool, received);
    useUnit();
    sim::Behaviour b;
    b.delayMs = 100;
    if (replyFromStranger)
        b.fromAddress = kStranger;
    m_sim->setBehaviour(m_unit, sim::Request::Reset0, b);
    if (strayFirst) {
        // Give the socket its port, then have a stranger send an accepting answer.
        giveSocketItsPort();
        QVERIFY(m_sim->sendRaw(kStranger, sim::addressValue("10.77.0.1"), m_link->localPort(),
                               QByteArray("\x01\x00\x02\x00\x00\x00", 6)));
    }
    const Reply reply = m_link->exchange(DeviceLink::Pattern::Quiet, m_link->unitAddress(), resetRequest());
    QCOMPARE(reply.answered(), received);
    if (received)
        QVERIFY(isAccepted(reply.data(), 1));
}

// Each exchange opens a fresh socket, so datagrams queued on the previous request's port never
// reach it. With the unit silent, none of the four exchanges may count those stale datagrams as an
// answer.
void TestDeviceLink::queuedDatagramsAnswerNoLaterRequest()
{
    useUnit();
    giveSocketItsPort();
    const quint32 tool = sim::addressValue("10.77.0.1");
    const QByteArray accepting("\x01\x00\x02\x00\x00\x00", 6);
    // To the port of the last request, from the unit: an accepting answer, an
    // empty datagram and one longer than any buffer; from a stranger: an
    // accepting answer.
    auto queueStale = [&] {
        const quint16 port = m_link->localPort();
        QVERIFY(port != 0);
        QVERIFY(m_sim->sendRaw(kUnitAddress, tool, port, accepting));
        QVERIFY(m_sim->sendRaw(kUnitAddress, tool, port, QByteArray()));
        QVERIFY(m_sim->sendRaw(kUnitAddress, tool, port, QByteArray(9000, 'x')));
        QVERIFY(m_sim->sendRaw(kStranger, tool, port, accepting));
        // Gives the stale datagrams time to arrive before the next exchange starts.
        QTest::qWait(100);
    };

    // Each pattern sends from a new socket: a silent unit stays unanswered.
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(m_unit, sim::Request::Any, silent);
    Request request = resetRequest();
    queueStale();
    QVERIFY(!m_link->exchange(DeviceLink::Pattern::Quiet, m_link->unitAddress(), request).answered());
    queueStale();
    QVERIFY(!m_link->exchange(DeviceLink::Pattern::Standard, m_link->unitAddress(), request).answered());
    queueStale();
    // A chunk request is sent at its own length, 1029 here.
    request.length = 1029;
    QVERIFY(!m_link->exchange(DeviceLink::Pattern::Chunk, m_link->target(), request).answered());
    queueStale();
    QVERIFY(m_link->keepAliveExchange() < 0);
}

void TestDeviceLink::lateReplyAnswersNoLaterRequest_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("delayMs"); // after the first request gave up, within the second's wait
    QTest::newRow("quiet") << int(DeviceLink::Pattern::Quiet) << 2000;
    QTest::newRow("standard") << int(DeviceLink::Pattern::Standard) << 1000;
}

// The second exchange must not take the late answer to the first one: it reports no answer,
// although two class-1 requests reached the unit.
void TestDeviceLink::lateReplyAnswersNoLaterRequest()
{
    QFETCH(int, pattern);
    QFETCH(int, delayMs);
    useUnit();
    // The unit answers the first request too late for it, then falls silent:
    // its late answer comes while the second request waits.
    sim::Behaviour late;
    late.delayMs = delayMs;
    m_sim->setBehaviour(m_unit, sim::Request::Reset0, late);
    const auto p = DeviceLink::Pattern(pattern);
    QVERIFY(!m_link->exchange(p, m_link->unitAddress(), resetRequest()).answered());
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(m_unit, sim::Request::Reset0, silent);
    QVERIFY(!m_link->exchange(p, m_link->unitAddress(), resetRequest()).answered());
    QCOMPARE(m_sim->received(1, 0, 10).size(), 2);
}

void TestDeviceLink::nothingIsSentToANonUnit_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("network"); // given to the tool's interface first, as `ip addr add` takes it
    QTest::newRow("0.0.0.0") << "0.0.0.0" << QString();
    QTest::newRow("broadcast") << "255.255.255.255" << QString();
    QTest::newRow("the test LAN's broadcast") << "10.77.0.255" << QString();
    QTest::newRow("multicast") << "224.0.0.1" << QString();
    QTest::newRow("loopback's broadcast") << "127.255.255.255" << QString();
    QTest::newRow("a broadcast address given explicitly") << "10.93.0.127"
                                                          << "10.93.0.1/24 brd 10.93.0.127";
    QTest::newRow("the broadcast address beside it") << "10.93.0.255"
                                                     << "10.93.0.1/24 brd 10.93.0.127";
}

void TestDeviceLink::nothingIsSentToANonUnit()
{
    QFETCH(QString, address);
    QFETCH(QString, network);
    const quint32 to = sim::addressValue(address);
    // This test binary has the test LAN to itself.
    ToolAddress given(network);
    if (!network.isEmpty()) {
        QVERIFY(given.add());
        // learnNetworks runs after the address is added, so the link knows the new network's
        // broadcast addresses.
        m_link->learnNetworks();
    }
    QCOMPARE(m_link->isBroadcastAddress(to), to != 0);
    for (const auto pattern : {DeviceLink::Pattern::Quiet, DeviceLink::Pattern::Standard,
                               DeviceLink::Pattern::Start, DeviceLink::Pattern::Chunk})
        QVERIFY(!m_link->exchange(pattern, to, resetRequest()).answered());
    unsigned char bytes[4];
    LongToIP(to, bytes);
    m_link->setUnit(bytes);
    m_link->aimAtUnit();
    // The check accepts zero or a negative result; only a positive one, meaning an answer came,
    // would fail.
    QVERIFY(m_link->keepAliveExchange() <= 0);
    unsigned char out[DeviceLink::kBufferSize];
    QVERIFY(!m_link->identifyProbe(to, out));
    // Within 300 ms the simulator sees no class-1 request from any of the calls above.
    QVERIFY(!m_sim->waitForReceived(1, 300));
}

// With a peer address the prefix describes the peer's network, not this host's. So the peer
// network's .255 is a broadcast address, while this host's address counts as one host and its own
// /24 .255 stays reachable.
void TestDeviceLink::aPeerIsOneHost_data()
{
    QTest::addColumn<QString>("network"); // given to the tool's interface first
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("broadcast");
    QTest::newRow("a unit at the peer's address") << "10.96.0.1 peer 10.77.0.10/32"
                                                  << "10.77.0.10" << false;
    QTest::newRow("the peer in its network") << "10.95.0.1 peer 10.95.0.2/24"
                                             << "10.95.0.2" << false;
    QTest::newRow("the broadcast address of the peer's network") << "10.95.0.1 peer 10.95.0.2/24"
                                                                 << "10.95.0.255" << true;
    // The prefix names the peer's network alone: this host's address is one
    // host, and a unit may live at what its /24 would broadcast to.
    QTest::newRow("the peer's network, not this host's") << "10.96.0.1 peer 10.95.0.2/24"
                                                         << "10.95.0.255" << true;
    QTest::newRow("this host's /24 broadcast is a host") << "10.96.0.1 peer 10.95.0.2/24"
                                                         << "10.96.0.255" << false;
}

void TestDeviceLink::aPeerIsOneHost()
{
    QFETCH(QString, network);
    QFETCH(QString, address);
    QFETCH(bool, broadcast);
    const quint32 to = sim::addressValue(address);
    ToolAddress given(network);
    QVERIFY(given.add());
    m_link->learnNetworks();
    QCOMPARE(m_link->isBroadcastAddress(to), broadcast);
    const unsigned char nonsense[4] = {0x55, 0, 0, 0};
    // A plain send succeeds exactly when the address is not a broadcast address.
    QCOMPARE(m_link->sendTo(to, nonsense, 4), !broadcast);
    // A unit there is reached.
    const bool unit = to == sim::addressValue(kUnitAddress);
    // Only the row whose address is the unit's gets an answer, reached through the /32 route to
    // that peer; every other row records no class-1 request.
    QCOMPARE(m_link->exchange(DeviceLink::Pattern::Quiet, to, resetRequest()).answered(), unit);
    QCOMPARE(m_sim->received(1, 0, 10).size(), unit ? 1 : 0);
}

// 70000 bytes is more than a UDP datagram can carry, so the send fails, the socket reports an
// error and reading from it returns -1.
void TestDeviceLink::socketErrorBelongsToItsRequest()
{
    useUnit();
    // A datagram longer than UDP allows fails to send; the error stays with
    // that request's socket.
    std::vector<unsigned char> huge(70000, 0);
    QVERIFY(!m_link->sendTo(m_link->target(), huge.data(), int(huge.size())));
    QVERIFY(m_link->hasSocketError());
    unsigned char out[DeviceLink::kBufferSize];
    QCOMPARE(m_link->readDatagram(out, sizeof out), qint64(-1));

    // The next request starts clean.
    Request request;
    request.bytes[0] = 1;
    request.bytes[2] = 1;
    request.length = 962;
    // The next exchange uses a new socket without the earlier error, so it is answered and shows
    // no message.
    QVERIFY(m_link->exchange(DeviceLink::Pattern::Standard, m_link->target(), request).answered());
    QVERIFY(m_host->messages.isEmpty());
    QVERIFY(m_link->keepAliveExchange() > 0);

    // A unit with no route to it is a missed reply; the unit after it
    // answers. (The test LAN has no route to 10.78.0.0/24.)
    const Reply unroutable =
        m_link->exchange(DeviceLink::Pattern::Standard, sim::addressValue("10.78.0.5"), request);
    QVERIFY(!unroutable.answered());
    QCOMPARE(m_host->messages, QStringList{QString::fromLatin1(DeviceLink::kNoReplyText)});
    QVERIFY(
        m_link->exchange(DeviceLink::Pattern::Standard, sim::addressValue(kUnitAddress), request).answered());
}

void TestDeviceLink::aHandfulOfLocalPorts_data()
{
    QTest::addColumn<int>("held"); // of the eight, by another program
    QTest::newRow("eight free ports") << 0;
    QTest::newRow("one free port") << 7;
}

// Shrinks the system's local port range to 40000..40007, and the scope guard writes the old range
// back when the test ends. The test skips when the range file cannot be written. others then holds
// the first held ports, so with 7 held only one port is left.
void TestDeviceLink::aHandfulOfLocalPorts()
{
    QFETCH(int, held);
    // Eight local ports in all on this binary's test LAN: a new socket per
    // request must still find one, an upload's socket holding one of them.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    QVERIFY(range.open(QIODevice::ReadOnly));
    const QByteArray old = range.readAll();
    range.close();
    if (!range.open(QIODevice::WriteOnly) || range.write("40000 40007\n") < 0 || !range.flush())
        QSKIP("this test LAN's local ports cannot be set here");
    range.close();
    const auto restore = qScopeGuard([&] {
        if (range.open(QIODevice::WriteOnly))
            range.write(old);
    });
    localports::Held others;
    QVERIFY(others.hold(40000, held));
    useUnit();
    const quint32 unit = sim::addressValue(kUnitAddress);
    unsigned char out[DeviceLink::kBufferSize];

    // Ten rounds of four request kinds: with a single free port, each request's socket must give
    // its port back before the next one needs it.
    for (int run = 0; run < 10; ++run) {
        QVERIFY(m_link->exchange(DeviceLink::Pattern::Quiet, unit, resetRequest()).answered());
        QVERIFY(m_link->exchange(DeviceLink::Pattern::Standard, unit, passwordRequest(1, 1, 962)).answered());
        QVERIFY(m_link->keepAliveExchange() > 0);
        QVERIFY(m_link->identifyProbe(unit, out));
    }

    // An upload starts from the port the last request holds, and keeps it:
    // with none to spare, what goes meanwhile finds no port, and the next
    // chunk still leaves from the upload's.
    const QByteArray payload(3 * 1024, 'f');
    FirmwareImage image;
    QVERIFY(image.setBytes(firmwarefiles::image(1, 0, 0, 0, quint32(payload.size()), payload)));
    QCOMPARE(m_link
                 ->exchange(DeviceLink::Pattern::Start, unit,
                            Requests::firmwareStart(image, QStringLiteral("abcd")))
                 .outcome,
             Outcome::Accepted);
    m_link->beginUpload();
    // With no port to spare, the upload's socket holds the only free one, so a keep-alive or quiet
    // exchange sent between chunks gets no answer. With eight free ports both are answered.
    const bool spare = held == 0;
    int sequence = 0;
    for (bool complete = false; !complete;) {
        QVERIFY(sequence < 3);
        const Reply reply =
            m_link->exchange(DeviceLink::Pattern::Chunk, unit, Requests::firmwareData(image, sequence++));
        QVERIFY(reply.answered());
        // The loop ends when the unit reports ImageComplete; every earlier chunk reply must be
        // ChunkAccepted.
        complete = reply.dataCode() == DataCode::ImageComplete;
        QVERIFY(complete || reply.dataCode() == DataCode::ChunkAccepted);
        QCOMPARE(m_link->keepAliveExchange() > 0, spare);
        QCOMPARE(m_link->exchange(DeviceLink::Pattern::Quiet, unit, resetRequest()).answered(), spare);
    }
    m_link->endUpload();
    // The simulator must have assembled exactly the payload from the chunks.
    QCOMPARE(m_sim->firmwareReceived(m_unit), payload);

    // The upload's port serves the next request.
    QVERIFY(m_link->exchange(DeviceLink::Pattern::Quiet, unit, resetRequest()).answered());
    QVERIFY(m_link->keepAliveExchange() > 0);
    QVERIFY(m_host->messages.isEmpty());
}

// beginUpload keeps the port of the last quiet exchange bound, and closeSocket must release it.
void TestDeviceLink::closingLetsTheUploadPortGo()
{
    // The window's tear-down, during an upload.
    useUnit();
    QVERIFY(m_link->exchange(DeviceLink::Pattern::Quiet, m_link->unitAddress(), resetRequest()).answered());
    m_link->beginUpload();
    const quint16 port = m_link->localPort();
    QVERIFY(port != 0);
    QVERIFY(!localports::isFree(port));
    m_link->closeSocket();
    QVERIFY(localports::isFree(port));
}

// An identify probe makes the probed address the target and sends 956 bytes, not 959; the answer's
// first byte is 73.
void TestDeviceLink::identifyProbeLengthAndSender()
{
    unsigned char out[DeviceLink::kBufferSize];
    QVERIFY(m_link->identifyProbe(sim::addressValue(kUnitAddress), out));
    QCOMPARE(int(out[0]), 73);
    QCOMPARE(m_link->target(), sim::addressValue(kUnitAddress));
    QCOMPARE(m_sim->received(73, 0, 0).first().bytes.size(), 956);

    // An identify answer from another host is not the probed unit's.
    sim::Behaviour elsewhere;
    elsewhere.fromAddress = kStranger;
    m_sim->setBehaviour(m_unit, sim::Request::Identify, elsewhere);
    // With the unit's identify answer coming from kStranger, the probe fails.
    QVERIFY(!m_link->identifyProbe(sim::addressValue(kUnitAddress), out));
}

// A core application without a GUI, which still gives the link's QObject timers an event loop.
QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
