#include "devicelink.h"

#include "identifyreply.h"
#include "ipv4.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <cstring>

const char* const DeviceLink::kNoReplyText =
    "There is no reply from Norvane device.\nPlease check connection and power source.";

DeviceLink::DeviceLink(LinkHost* host) : m_host(host) {}

void DeviceLink::init()
{
    for (int i = 0; i < 4; ++i)
        m_operationTimer[i] = -1;
    m_failureCounter = 0;
    m_receiveMode = 1;
    m_port = kPort;
    learnNetworks();
    recreateSocket();
    m_datagramLength = Protocol::kRequestLength;
    m_receiveBuffer.fill(0);
}

void DeviceLink::recreateSocket()
{
    replaceSocket(DatagramSocket::Broadcast::Refused);
}

void DeviceLink::replaceSocket(DatagramSocket::Broadcast broadcast)
{
    // The new socket is made while the old one still holds its port, and a
    // port that one of the last requests used is refused while a few tries
    // can find another. The socket refused last is held while the next is
    // made, so that the system does not hand its port straight back; no
    // more are held, for a machine may have only a handful of free ports.
    // Where no fresh port can be had, the port the system gives will do.
    // On a machine with one free port, that is the last request's.
    constexpr int kTries = 4;
    const auto isRecent = [this](quint16 port) {
        return std::find(m_recentPorts.begin(), m_recentPorts.end(), port) != m_recentPorts.end();
    };
    std::shared_ptr<DatagramSocket> refused;
    auto fresh = std::make_shared<DatagramSocket>(broadcast);
    for (int tries = 1; tries < kTries && fresh->localPort() != 0 && isRecent(fresh->localPort()); ++tries) {
        refused = std::move(fresh);
        fresh = std::make_shared<DatagramSocket>(broadcast);
    }
    // No port left for one more socket: the one held will do; else the last
    // request's socket gives its port up, which its request no longer needs.
    // An upload's socket keeps its port: the unit takes chunks from it.
    if (fresh->localPort() == 0 && refused) {
        fresh = std::move(refused);
    } else if (fresh->localPort() == 0 && m_socket && m_socket != m_uploadSocket) {
        fresh.reset();
        m_socket.reset();
        fresh = std::make_shared<DatagramSocket>(broadcast);
    }
    m_recentPorts[m_nextRecentPort] = fresh->localPort();
    m_nextRecentPort = (m_nextRecentPort + 1) % m_recentPorts.size();
    m_socket = std::move(fresh);
}

void DeviceLink::closeSocket()
{
    m_socket.reset();
    m_uploadSocket.reset();
}

void DeviceLink::setUnit(const unsigned char* bytes)
{
    std::memcpy(m_unitBytes, bytes, sizeof m_unitBytes);
    m_unitAddress = BytesToIP(m_unitBytes);
}

void DeviceLink::setUnitBytes(const unsigned char* bytes)
{
    std::memcpy(m_unitBytes, bytes, sizeof m_unitBytes);
}

void DeviceLink::aimAtUnit()
{
    m_target = m_unitAddress;
}

void DeviceLink::resetDatagramLength()
{
    m_datagramLength = Protocol::kRequestLength;
}

void DeviceLink::beginUpload()
{
    m_datagramLength = Protocol::kDataRequestLength;
    m_failureCounter = 0;
    m_chunkAnswers = ChunkAnswers();
    m_uploadSocket = m_socket;
}

void DeviceLink::endUpload()
{
    m_uploadSocket.reset();
}

void DeviceLink::setFailureState(quint8 receiveMode, qint16 failureCount)
{
    m_receiveMode = receiveMode;
    m_failureCounter = failureCount;
}

bool DeviceLink::sendToTarget(const unsigned char* data, int length)
{
    return sendTo(m_target, data, length);
}

bool DeviceLink::sendTo(quint32 address, const unsigned char* data, int length)
{
    return send(false, address, data, length);
}

bool DeviceLink::broadcast(const unsigned char* data, int length)
{
    return send(true, kBroadcast, data, length);
}

bool DeviceLink::send(bool toEveryone, quint32 address, const unsigned char* data, int length,
                      const std::vector<quint32>& answerFrom)
{
    // Every request leaves from a socket of its own: an answer that comes
    // after its request gave up finds no socket, so it cannot pass for the
    // answer to a later one, and an error met by one request goes with its
    // socket instead of silencing every later one.
    replaceSocket(toEveryone ? DatagramSocket::Broadcast::Allowed : DatagramSocket::Broadcast::Refused);
    if (!answerFrom.empty())
        m_socket->setAcceptedSenders(answerFrom);
    else if (!toEveryone)
        m_socket->setAcceptedSenders({address});
    return sendFromSocket(toEveryone, address, data, length);
}

bool DeviceLink::sendFromSocket(bool toEveryone, quint32 address, const unsigned char* data, int length)
{
    // 0.0.0.0 would reach this very host on some systems, password and all;
    // a request meant for one unit must not reach every unit of a network.
    if (address == 0 || (!toEveryone && isBroadcastAddress(address))) {
        m_socket->refuse();
        return false;
    }
    return m_socket->send(data, length, address, m_port) == length;
}

bool DeviceLink::waitForData(int msecs)
{
    return m_socket->waitForReadable(msecs);
}

qint64 DeviceLink::readDatagram(unsigned char* data, int maxLength)
{
    return m_socket->receive(data, maxLength);
}

qint64 DeviceLink::readWaitRead(unsigned char* data, int maxLength, int firstWait, int secondWait,
                                bool waitAfterFind)
{
    if (m_socket->hasError())
        return 0;
    qint64 n = readDatagram(data, maxLength);
    if (n > 0 && !waitAfterFind)
        return n;
    waitForData(firstWait);
    if (n <= 0) {
        waitForData(secondWait);
        n = readDatagram(data, maxLength);
    }
    return n;
}

bool DeviceLink::hasSocketError() const
{
    return m_socket->hasError();
}

QString DeviceLink::errorString() const
{
    return m_socket->errorString();
}

quint16 DeviceLink::localPort() const
{
    return m_socket->localPort();
}

bool DeviceLink::SendPacket(const unsigned char* data, quint16 toPort)
{
    m_socket->setNonBlocking();
    const quint16 saved = m_port;
    m_port = toPort;
    sendToTarget(data, m_datagramLength);
    m_port = saved;
    waitForData(200);
    return true;
}

bool DeviceLink::ReceivePacket(unsigned char* out, bool showError)
{
    if (!m_socket->hasError()) {
        const qint64 n = m_socket->receive(m_receiveBuffer.data(), kBufferSize, &m_lastReplyFrom);
        if (n >= 0) {
            if (n > 3 && out != m_receiveBuffer.data())
                std::memcpy(out, m_receiveBuffer.data(), static_cast<size_t>(n - 3));
            return true;
        }
    }
    missedReply(showError);
    return false;
}

void DeviceLink::missedReply(bool showError)
{
    if (m_receiveMode == 0)
        m_failureCounter = 51;
    if (m_failureCounter > 50) {
        stopEverything();
        StopAllTimers();
        m_spareTimer[0] = m_spareTimer[1] = kStoppedTimer;
        m_receiveMode = 1;
        if (showError)
            m_host->showLinkError(QString::fromLatin1(kNoReplyText), MessageRole::NoReply);
    }
}

bool DeviceLink::takeStrayReply()
{
    if (m_uploadSocket)
        m_socket = m_uploadSocket;
    return ReceivePacket(m_receiveBuffer.data(), false);
}

void DeviceLink::StopAllTimers()
{
    bool interrupted[kOperationTimers] = {};
    for (int i = 0; i < kOperationTimers; ++i) {
        interrupted[i] = m_operationTimer[i] > 0;
        if (interrupted[i])
            m_host->killLinkTimer(m_operationTimer[i]);
        m_operationTimer[i] = kStoppedTimer;
    }
    reportInterrupted(interrupted);
}

void DeviceLink::stopEverything()
{
    bool interrupted[kOperationTimers] = {};
    for (int i = 0; i < kOperationTimers; ++i)
        interrupted[i] = m_operationTimer[i] > 0;
    m_host->killAllLinkTimers();
    for (int& id : m_operationTimer)
        id = kStoppedTimer;
    m_spareTimer[0] = m_spareTimer[1] = kStoppedTimer;
    m_keepAliveTimer = kStoppedTimer;
    reportInterrupted(interrupted);
}

void DeviceLink::reportInterrupted(const bool* interrupted)
{
    // Told only once every id holds its new value, so the window may start
    // or stop timers of its own from there.
    for (int i = 0; i < kOperationTimers; ++i)
        if (interrupted[i])
            m_host->operationTimerInterrupted(i);
}

int DeviceLink::startOperationTimer(int index, int msecs)
{
    m_operationTimer[index] = m_host->startLinkTimer(msecs);
    return m_operationTimer[index];
}

void DeviceLink::stopOperationTimer(int index)
{
    if (m_operationTimer[index] > 0)
        m_host->killLinkTimer(m_operationTimer[index]);
    m_operationTimer[index] = kStoppedTimer;
}

void DeviceLink::restartKeepAlive(int msecs)
{
    if (m_keepAliveTimer > 0)
        m_host->killLinkTimer(m_keepAliveTimer);
    m_keepAliveTimer = kStoppedTimer;
    if (msecs > 0)
        m_keepAliveTimer = m_host->startLinkTimer(msecs);
}

void DeviceLink::stopSpareTimer()
{
    m_host->killLinkTimer(m_spareTimer[0]);
    m_spareTimer[0] = -1;
}

Reply DeviceLink::exchange(Pattern pattern, quint32 address, const Request& request,
                           const std::vector<quint32>& answerFrom)
{
    Reply reply;
    bool answered = false;
    if (pattern != Pattern::Chunk)
        m_target = address;
    switch (pattern) {
    case Pattern::Standard:
        resetDatagramLength();
        answered = standardExchange(request.data(), request.length, reply.bytes.data());
        break;
    case Pattern::Quiet:
        answered = quietExchange(request.data(), reply.bytes.data());
        break;
    case Pattern::Start:
        resetDatagramLength();
        answered = startExchange(request.data(), reply.bytes.data());
        break;
    case Pattern::Broadcast:
        resetDatagramLength();
        answered = broadcastExchange(request.data(), request.length, reply.bytes.data(), answerFrom);
        break;
    case Pattern::Chunk:
        answered = chunkExchange(address, request.data(), request.length);
        reply.bytes = m_receiveBuffer;
        break;
    }
    reply.from = m_lastReplyFrom;
    reply.outcome = classifyReply(request, reply.data(), answered);
    return reply;
}

bool DeviceLink::standardExchange(const unsigned char* request, int length, unsigned char* reply)
{
    m_socket->setNonBlocking();
    sendToTarget(request, length);
    waitForData(200);
    std::memset(reply, 0, kBufferSize);
    m_receiveMode = 0;
    if (ReceivePacket(reply, false))
        return true;
    waitForData(500);
    return ReceivePacket(reply, true);
}

bool DeviceLink::quietExchange(const unsigned char* request, unsigned char* reply)
{
    SendPacket(request, m_port);
    waitForData(200);
    std::memset(reply, 0, kBufferSize);
    if (ReceivePacket(reply, false))
        return true;
    m_receiveMode = 0;
    waitForData(1000);
    return ReceivePacket(reply, false);
}

bool DeviceLink::startExchange(const unsigned char* request, unsigned char* reply)
{
    SendPacket(request, m_port);
    std::memset(reply, 0, kBufferSize);
    if (ReceivePacket(reply, false))
        return true;
    m_receiveMode = 0;
    waitForData(1000);
    return ReceivePacket(reply, true);
}

bool DeviceLink::broadcastExchange(const unsigned char* request, int length, unsigned char* reply,
                                   const std::vector<quint32>& answerFrom)
{
    m_socket->setNonBlocking();
    send(m_target == kBroadcast, m_target, request, length, answerFrom);
    std::memset(reply, 0, kBufferSize);
    m_receiveMode = 0;
    if (ReceivePacket(reply, false))
        return true;
    waitForData(500);
    return ReceivePacket(reply, false);
}

bool DeviceLink::chunkExchange(quint32 address, const unsigned char* request, int length)
{
    if (m_uploadSocket) {
        // Whatever went out meanwhile, the chunk leaves from the port the
        // upload started from. An error met by an earlier chunk stays with
        // that chunk. What is queued came before this chunk went out: an
        // acknowledgement sent twice, or one later than its chunk's wait,
        // would otherwise pass for this chunk's and skip it.
        m_socket = m_uploadSocket;
        m_socket->clearError();
        m_socket->setNonBlocking();
        m_socket->discardQueued();
        sendFromSocket(false, address, request, length);
    } else {
        sendTo(address, request, length);
    }
    const QDeadlineTimer wait(kChunkWaitMs);
    waitForData(kChunkWaitMs);
    for (;;) {
        m_receiveBuffer.fill(0);
        if (!ReceivePacket(m_receiveBuffer.data(), true))
            return false;
        if (!m_chunkAnswers.isStale(request[3], m_receiveBuffer.data()))
            return true;
        // A late or doubled answer to a chunk sent before, which came after
        // this chunk went out. This chunk's own answer may still come; a
        // stream of stale ones cannot hold the window past the wait.
        if (wait.hasExpired()) {
            m_receiveBuffer.fill(0);
            missedReply(true);
            return false;
        }
        waitForData(static_cast<int>(wait.remainingTime()));
    }
}

qint64 DeviceLink::keepAliveExchange()
{
    const Request request = Requests::identify();
    m_receiveBuffer.fill(0);
    // The request's new socket carries no error of an earlier exchange.
    sendToTarget(request.data(), request.length);
    if (m_socket->hasError())
        return 0;
    waitForData(500);
    if (m_socket->hasError())
        return 0;
    m_receiveMode = 0;
    return readDatagram(m_receiveBuffer.data(), kBufferSize);
}

bool DeviceLink::identifyProbe(quint32 address, unsigned char* out, bool* sent)
{
    m_target = address;
    const Request request = Requests::identify(Protocol::kProbeLength);
    const bool wentOut = sendToTarget(request.data(), request.length);
    if (sent)
        *sent = wentOut;
    unsigned char work[kBufferSize] = {};
    readWaitRead(work, kBufferSize, 200, 300, false);
    if (isIdentifyReply(work)) {
        std::memcpy(out, work, kBufferSize);
        return true;
    }
    return false;
}
