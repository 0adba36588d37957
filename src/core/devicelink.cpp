#include "devicelink.h"

#include <cstring>

const char* const DeviceLink::kNoReplyText =
    "There is no reply from Norvane device.\nPlease check connection and power source.";

namespace {
constexpr int kIdentifyBroadcastLength = 959;
constexpr int kIdentifyProbeLength = 956;
} // namespace

DeviceLink::DeviceLink(LinkHost* host) : m_host(host) {}

void DeviceLink::init()
{
    for (int i = 0; i < 4; ++i)
        operationTimer[i] = -1;
    failureCounter = 0;
    receiveMode = 1;
    port = kPort;
    recreateSocket();
    datagramLength = 959;
    receiveBuffer.fill(0);
}

void DeviceLink::recreateSocket()
{
    socket.reset();
    socket = std::make_unique<DatagramSocket>();
}

void DeviceLink::closeSocket()
{
    socket.reset();
}

bool DeviceLink::sendToTarget(const unsigned char* data, int length)
{
    return sendTo(target, data, length);
}

bool DeviceLink::sendTo(quint32 address, const unsigned char* data, int length)
{
    // A reply answers only the request just sent: a late answer to an
    // earlier one, or a unit's second copy, would otherwise be taken as
    // this request's answer.
    socket->discardQueued();
    // A reply may come only from where the request went; a broadcast may be
    // answered by anyone.
    socket->setAcceptedSender(address == kBroadcast ? DatagramSocket::kAnySender : address);
    // 0.0.0.0 would reach this very host on some systems, password and all.
    if (address == 0)
        return false;
    return socket->send(data, length, address, port) == length;
}

bool DeviceLink::waitForData(int msecs)
{
    return socket->waitForReadable(msecs);
}

qint64 DeviceLink::readDatagram(unsigned char* data, int maxLength)
{
    return socket->receive(data, maxLength);
}

qint64 DeviceLink::readWaitRead(unsigned char* data, int maxLength, int firstWait, int secondWait,
                                bool waitAfterFind)
{
    if (socket->hasError())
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

void DeviceLink::resetDatagramLength()
{
    datagramLength = kIdentifyBroadcastLength;
}

QString DeviceLink::errorString() const
{
    return socket->errorString();
}

bool DeviceLink::SendPacket(const unsigned char* data, quint16 toPort)
{
    socket->setNonBlocking();
    const quint16 saved = port;
    port = toPort;
    sendToTarget(data, datagramLength);
    port = saved;
    waitForData(200);
    return true;
}

bool DeviceLink::ReceivePacket(unsigned char* out, bool showError)
{
    if (!socket->hasError()) {
        const qint64 n = socket->receive(receiveBuffer.data(), kBufferSize, &lastReplyFrom);
        if (n >= 0) {
            if (n > 3 && out != receiveBuffer.data())
                std::memcpy(out, receiveBuffer.data(), static_cast<size_t>(n - 3));
            return true;
        }
    }
    if (receiveMode == 0)
        failureCounter = 51;
    if (failureCounter > 50) {
        stopEverything();
        StopAllTimers();
        spareTimer[0] = spareTimer[1] = kStoppedTimer;
        receiveMode = 1;
        if (showError)
            m_host->showLinkError(QString::fromLatin1(kNoReplyText), 100, 10, 10);
    }
    return false;
}

void DeviceLink::StopAllTimers()
{
    bool interrupted[kOperationTimers] = {};
    for (int i = 0; i < kOperationTimers; ++i) {
        interrupted[i] = operationTimer[i] > 0;
        if (interrupted[i])
            m_host->killLinkTimer(operationTimer[i]);
        operationTimer[i] = kStoppedTimer;
    }
    reportInterrupted(interrupted);
}

void DeviceLink::stopEverything()
{
    bool interrupted[kOperationTimers] = {};
    for (int i = 0; i < kOperationTimers; ++i)
        interrupted[i] = operationTimer[i] > 0;
    m_host->killAllLinkTimers();
    for (int& id : operationTimer)
        id = kStoppedTimer;
    spareTimer[0] = spareTimer[1] = kStoppedTimer;
    keepAliveTimer = kStoppedTimer;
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
    operationTimer[index] = m_host->startLinkTimer(msecs);
    return operationTimer[index];
}

void DeviceLink::stopOperationTimer(int index)
{
    if (operationTimer[index] > 0)
        m_host->killLinkTimer(operationTimer[index]);
    operationTimer[index] = kStoppedTimer;
}

void DeviceLink::restartKeepAlive(int msecs)
{
    if (keepAliveTimer > 0)
        m_host->killLinkTimer(keepAliveTimer);
    keepAliveTimer = kStoppedTimer;
    if (msecs > 0)
        keepAliveTimer = m_host->startLinkTimer(msecs);
}

bool DeviceLink::standardExchange(unsigned char* request, int length, unsigned char* reply)
{
    socket->setNonBlocking();
    sendToTarget(request, length);
    waitForData(200);
    std::memset(reply, 0, kBufferSize);
    receiveMode = 0;
    if (ReceivePacket(reply, false))
        return true;
    waitForData(500);
    return ReceivePacket(reply, true);
}

bool DeviceLink::quietExchange(const unsigned char* request, unsigned char* reply)
{
    SendPacket(request, port);
    waitForData(200);
    std::memset(reply, 0, kBufferSize);
    if (ReceivePacket(reply, false))
        return true;
    receiveMode = 0;
    waitForData(1000);
    return ReceivePacket(reply, false);
}

bool DeviceLink::startExchange(const unsigned char* request, unsigned char* reply)
{
    SendPacket(request, port);
    std::memset(reply, 0, kBufferSize);
    if (ReceivePacket(reply, false))
        return true;
    receiveMode = 0;
    waitForData(1000);
    return ReceivePacket(reply, true);
}

bool DeviceLink::broadcastExchange(const unsigned char* request, unsigned char* reply)
{
    socket->setNonBlocking();
    sendToTarget(request, kIdentifyBroadcastLength);
    std::memset(reply, 0, kBufferSize);
    receiveMode = 0;
    if (ReceivePacket(reply, false))
        return true;
    waitForData(500);
    return ReceivePacket(reply, false);
}

bool DeviceLink::chunkExchange(quint32 address, const unsigned char* request, int length)
{
    socket->setNonBlocking();
    sendTo(address, request, length);
    waitForData(200);
    receiveBuffer.fill(0);
    return ReceivePacket(receiveBuffer.data(), true);
}

qint64 DeviceLink::keepAliveExchange()
{
    unsigned char request[kBufferSize] = {};
    request[0] = 73;
    receiveBuffer.fill(0);
    if (socket->hasError())
        return 0;
    sendToTarget(request, kIdentifyBroadcastLength);
    waitForData(500);
    if (socket->hasError())
        return 0;
    receiveMode = 0;
    return readDatagram(receiveBuffer.data(), kBufferSize);
}

bool DeviceLink::identifyProbe(quint32 address, unsigned char* out, bool* sent)
{
    target = address;
    unsigned char work[kBufferSize] = {};
    work[0] = 73;
    const bool wentOut = sendToTarget(work, kIdentifyProbeLength);
    if (sent)
        *sent = wentOut;
    std::memset(work, 0, sizeof work);
    readWaitRead(work, kBufferSize, 200, 300, false);
    if (work[0] == 73 && work[1] == 0 && work[2] == 0) {
        std::memcpy(out, work, kBufferSize);
        return true;
    }
    return false;
}

bool isAccepted(const unsigned char* reply, unsigned char commandClass)
{
    return reply[0] == commandClass && reply[1] == 0 && reply[2] == 2;
}

bool isWrongPassword(const unsigned char* reply, unsigned char commandClass, unsigned char subCommand)
{
    return reply[0] == commandClass && reply[1] == 0 && reply[2] == subCommand && reply[3] == 4;
}
