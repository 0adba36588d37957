#pragma once

#include "datagramsocket.h"
#include "localnetworks.h"
#include "messagerole.h"
#include "protocol.h"
#include "requests.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// What the protocol needs of the window that owns it: its timers and its
// shared error box. The main window implements it; tests give their own.
class LinkHost
{
  public:
    virtual ~LinkHost() = default;
    // Starts a repeating timer of the window and returns its id.
    virtual int startLinkTimer(int msecs) = 0;
    // Stops one timer of the window; an id that names no running timer is ignored.
    virtual void killLinkTimer(int id) = 0;
    // Stops every timer of the window.
    virtual void killAllLinkTimers() = 0;
    // Shows a message in the window's shared error box without blocking.
    virtual void showLinkError(const QString& text, MessageRole role) = 0;
    // Operation timer index was running when a stop of all operation timers
    // (or of every timer) ended it. A timer stopped on its own is not told.
    virtual void operationTimerInterrupted(int index) { Q_UNUSED(index); }
};

// The device protocol of the main window: one socket, the target and current
// unit, the request length, the failure accounting and the timer ids, with
// the send and receive operations and every exchange pattern the commands use.
// Every wait blocks the calling (GUI) thread.
class DeviceLink
{
  public:
    static constexpr quint16 kPort = Protocol::kPort;
    static constexpr quint32 kBroadcast = Protocol::kBroadcast;
    static constexpr int kBufferSize = Protocol::kBufferSize;
    static constexpr int kStoppedTimer = -10;
    static constexpr int kOperationTimers = 8;
    // The operation timers whose events the window handles.
    static constexpr int kAddressRescanTimer = 4;
    static constexpr int kFirmwarePumpTimer = 5;
    static constexpr int kDefaultsRescanTimer = 6;
    static constexpr int kRescanDelayMs = 5000;
    static const char* const kNoReplyText;

    // How a request goes and how its answer is waited for.
    enum class Pattern {
        // To the unit; 200 ms, receive quietly with the flag at 0; on a miss
        // 500 ms and receive with the message.
        Standard,
        // SendPacket; 200 ms more, receive quietly; on a miss flag 0, 1000 ms,
        // receive quietly again. Never shows the no-reply message.
        Quiet,
        // SendPacket; receive quietly at once; on a miss flag 0, 1000 ms,
        // receive with the message.
        Start,
        // No wait; flag 0, receive quietly at once; on a miss 500 ms and once
        // more quietly. Anyone may answer a request to the broadcast address,
        // unless the exchange names who may.
        Broadcast,
        // 200 ms, then one receive with the message into the receive buffer;
        // no second attempt (the firmware pump counts the misses). During an
        // upload, an acceptance the upload's check finds to answer a chunk
        // sent before is passed over, and the rest of the 200 ms is waited
        // for this chunk's own. The target and the current datagram length are
        // left as they are.
        Chunk,
    };

    explicit DeviceLink(LinkHost* host);

    // The values the window's set-up gives: port, request length, flag,
    // counter, timer ids 0 to 3, a new socket, zeroed buffers.
    void init();

    // Deletes the socket and makes a new one (non-blocking, on a port no
    // recent request used where one can be had). Every request does so
    // itself before it is sent, but for the chunks of an upload.
    void recreateSocket();
    void closeSocket();

    // Learns the machine's broadcast addresses, against which every request
    // is checked until the next time. A command or a scan does so once at
    // its start; set-up does so first.
    void learnNetworks() { m_networks.learn(); }
    // Whether address reaches more than one host, as last learnt: no unit.
    bool isBroadcastAddress(quint32 address) const { return m_networks.isBroadcastAddress(address); }

    // --- the exchanges ---

    // Sends request to the unit at address with pattern and hands back its
    // answer. Every pattern but the chunk makes address the target, which it
    // stays; the standard, start and broadcast exchanges set the current
    // datagram length back to 959 first. Only the broadcast exchange may
    // send to the broadcast address; answerFrom, when not empty, names the
    // only senders whose answer it takes.
    Reply exchange(Pattern pattern, quint32 address, const Request& request,
                   const std::vector<quint32>& answerFrom = {});

    // The keep-alive probe's exchange: a 959-byte identify request to the
    // target, 500 ms, then one raw read into the receive buffer. Returns the
    // length read: 0 when the socket has an error, negative when none came.
    qint64 keepAliveExchange();

    // The unicast identify probe: a 956-byte identify request to address,
    // then read; on nothing wait 200 ms, then up to 300 ms, and read again.
    // On an identify reply copies 2048 bytes to out and returns true. sent,
    // when given, says whether the request went out. The address becomes the
    // target.
    bool identifyProbe(quint32 address, unsigned char* out, bool* sent = nullptr);

    // --- the basic operations ---

    // Sends the current datagram length of data to the target, then waits up
    // to 200 ms.
    bool SendPacket(const unsigned char* data, quint16 toPort);

    // Reads one reply; on success copies all but its last three bytes to out
    // (unless out is the receive buffer). On a miss applies the failure rule.
    bool ReceivePacket(unsigned char* out, bool showError);
    // Takes an answer already on its way into the receive buffer, quietly,
    // so that no later request can take it for its own; during an upload,
    // from the upload's socket.
    bool takeStrayReply();

    // --- the current unit and the target ---

    const unsigned char* unitBytes() const { return m_unitBytes; }
    quint32 unitAddress() const { return m_unitAddress; }
    // Where the keep-alive probe and SendPacket send.
    quint32 target() const { return m_target; }
    // The four bytes and the 32-bit value of the current unit; the target
    // stays.
    void setUnit(const unsigned char* bytes);
    // The four bytes alone: after an address change they hold the new
    // address while the value keeps the old one.
    void setUnitBytes(const unsigned char* bytes);
    // Later requests go to the current unit.
    void aimAtUnit();

    // --- the remembered password ---

    const QString& password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    // --- the request length and the failure accounting ---

    // The bytes SendPacket sends: 959, or 1029 once a firmware start was
    // accepted, until an exchange or a scan sets it back.
    int datagramLength() const { return m_datagramLength; }
    void resetDatagramLength();
    // A firmware start was accepted: the data requests' length from now on,
    // the misses are counted afresh, nothing is known yet of how the unit's
    // acceptances name their chunks, and the start's socket carries every
    // chunk, since a unit may tie an upload to the port that started it.
    void beginUpload();
    // The upload is over: its socket goes, and the next chunk exchange, if
    // any, sends from a socket of its own like every other request.
    void endUpload();

    qint16 failureCount() const { return m_failureCounter; }
    void resetFailures() { m_failureCounter = 0; }
    // Counts one more missed reply; returns the count.
    qint16 countFailure() { return ++m_failureCounter; }
    // 0: the next miss is final; 1: misses pass until the count is above 50.
    quint8 receiveMode() const { return m_receiveMode; }
    // Puts the failure rule in the state a run of exchanges would leave; for
    // tests of the rule itself.
    void setFailureState(quint8 receiveMode, qint16 failureCount);

    // Sender of the last datagram ReceivePacket read.
    quint32 lastReplyFrom() const { return m_lastReplyFrom; }
    // What the last receive or keep-alive read left there.
    const unsigned char* receivedData() const { return m_receiveBuffer.data(); }

    // --- the timers ---

    int operationTimer(int index) const { return m_operationTimer[index]; }
    int spareTimer(int index) const { return m_spareTimer[index]; }
    int keepAliveTimer() const { return m_keepAliveTimer; }

    // Stops operation timers 0 to 7; the keep-alive probe keeps running.
    void StopAllTimers();

    // The window's stop-all: every timer stops, every id becomes -10.
    void stopEverything();

    // Starts operation timer index with the interval and keeps its id.
    int startOperationTimer(int index, int msecs);
    // Stops operation timer index alone.
    void stopOperationTimer(int index);
    // Stops the keep-alive timer, and restarts it when msecs > 0.
    void restartKeepAlive(int msecs);
    // Stops the first spare timer and sets its id to -1.
    void stopSpareTimer();

    // --- raw socket access, for the broadcast identify collection ---

    // Sends length bytes of data to the unit at address, from a new socket;
    // until the next send only that address may answer. Nothing goes to
    // 0.0.0.0 or to an address that reaches more than one host. True when
    // the datagram went out.
    bool sendTo(quint32 address, const unsigned char* data, int length);
    // The same to the target.
    bool sendToTarget(const unsigned char* data, int length);
    // Sends length bytes of data to 255.255.255.255, from a new socket that
    // may broadcast; anyone may answer. The scan's identify request is the
    // one datagram that goes this way.
    bool broadcast(const unsigned char* data, int length);
    bool waitForData(int msecs);
    // Reads one datagram of at most maxLength bytes; -1 when none came.
    qint64 readDatagram(unsigned char* data, int maxLength);
    // Read; wait firstWait; on nothing (or an empty datagram) wait secondWait
    // and read again. Returns the length of the last read, -1 for none. With
    // waitAfterFind false a first read that found a datagram returns at once:
    // nothing the waits could bring would change the result.
    qint64 readWaitRead(unsigned char* data, int maxLength, int firstWait, int secondWait,
                        bool waitAfterFind = true);
    bool hasSocketError() const;
    // The system's words for the socket's error.
    QString errorString() const;
    // The socket's local port, once a send gave it one.
    quint16 localPort() const;

  private:
    // How long a chunk waits for its answer.
    static constexpr int kChunkWaitMs = 200;

    // Sends from a new socket, which may broadcast only when toEveryone is
    // set. answerFrom names who may answer; empty: the address itself, or
    // anyone when toEveryone.
    bool send(bool toEveryone, quint32 address, const unsigned char* data, int length,
              const std::vector<quint32>& answerFrom = {});
    // Sends from the socket as it is. Nothing goes to 0.0.0.0, nor, unless
    // toEveryone, to an address that reaches more than one host.
    bool sendFromSocket(bool toEveryone, quint32 address, const unsigned char* data, int length);
    void replaceSocket(DatagramSocket::Broadcast broadcast);
    // The failure rule for a reply that did not come.
    void missedReply(bool showError);

    // The exchange patterns on raw buffers; reply may be the request.
    bool standardExchange(const unsigned char* request, int length, unsigned char* reply);
    bool quietExchange(const unsigned char* request, unsigned char* reply);
    bool startExchange(const unsigned char* request, unsigned char* reply);
    bool broadcastExchange(const unsigned char* request, int length, unsigned char* reply,
                           const std::vector<quint32>& answerFrom);
    bool chunkExchange(quint32 address, const unsigned char* request, int length);

    // Tells the host of the running operation timers a stop-all ended.
    void reportInterrupted(const bool* interrupted);

    LinkHost* m_host;
    // The socket of the last request, which every wait and read uses.
    std::shared_ptr<DatagramSocket> m_socket;
    // The socket of the upload under way, if any: other requests meanwhile
    // go from sockets of their own and leave it as it is.
    std::shared_ptr<DatagramSocket> m_uploadSocket;
    LocalNetworks m_networks;
    // The local ports of the last sockets, which a new one may not take: a
    // late answer to an earlier request must find no socket at its port.
    std::array<quint16, 32> m_recentPorts{};
    size_t m_nextRecentPort = 0;
    quint16 m_port = 0;
    quint32 m_target = 0;                        // destination of SendPacket and the keep-alive
    unsigned char m_unitBytes[4] = {0, 0, 0, 0}; // current unit address, text order
    quint32 m_unitAddress = 0;                   // the same as a number, written separately
    int m_datagramLength = 0;                    // bytes SendPacket sends
    std::array<unsigned char, kBufferSize> m_receiveBuffer{};
    ChunkAnswers m_chunkAnswers; // of the upload under way
    qint16 m_failureCounter = 0;
    quint8 m_receiveMode = 0; // 0: the next miss is final
    QString m_password;
    quint32 m_lastReplyFrom = 0;
    int m_operationTimer[kOperationTimers] = {0, 0, 0, 0, 0, 0, 0, 0};
    int m_spareTimer[2] = {0, 0};
    int m_keepAliveTimer = kStoppedTimer;
};
