#pragma once

#include "datagramsocket.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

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
    virtual void showLinkError(const QString& text, int red, int green, int blue) = 0;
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
    static constexpr quint16 kPort = 30070;
    static constexpr quint32 kBroadcast = 0xFFFFFFFFu;
    static constexpr int kBufferSize = 2048;
    static constexpr int kStoppedTimer = -10;
    static constexpr int kOperationTimers = 8;
    // The operation timers whose events the window handles.
    static constexpr int kAddressRescanTimer = 4;
    static constexpr int kFirmwarePumpTimer = 5;
    static constexpr int kDefaultsRescanTimer = 6;
    static constexpr int kRescanDelayMs = 5000;
    static const char* const kNoReplyText;

    explicit DeviceLink(LinkHost* host);

    // The values the window's set-up gives: port, request length, flag,
    // counter, timer ids 0 to 3, a new socket, zeroed buffers.
    void init();

    // Deletes the socket and makes a new one (broadcast allowed, non-blocking).
    void recreateSocket();
    void closeSocket();

    // --- the state ---
    std::unique_ptr<DatagramSocket> socket;
    quint16 port = 0;
    quint32 target = 0;                          // destination of every request
    unsigned char unitBytes[4] = {0, 0, 0, 0};   // current unit address, text order
    quint32 unitAddress = 0;                     // the same as a number, written separately
    int datagramLength = 0;                      // bytes SendPacket sends
    std::array<unsigned char, kBufferSize> receiveBuffer{};
    qint16 failureCounter = 0;
    quint8 receiveMode = 0;                      // 0: the next miss is final
    QString password;                            // the remembered password
    quint32 lastReplyFrom = 0;                   // sender of the last datagram ReceivePacket read
    int operationTimer[kOperationTimers] = {0, 0, 0, 0, 0, 0, 0, 0};
    int spareTimer[2] = {0, 0};
    int keepAliveTimer = kStoppedTimer;

    // --- the basic operations ---

    // Sends datagramLength bytes of data to the target, then waits up to 200 ms.
    bool SendPacket(const unsigned char* data, quint16 toPort);

    // Reads one reply; on success copies all but its last three bytes to out
    // (unless out is the receive buffer). On a miss applies the failure rule.
    bool ReceivePacket(unsigned char* out, bool showError);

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

    // --- the exchange patterns ---

    // Sends length bytes to the target, waits 200 ms, zeroes reply, flag 0,
    // receives quietly; on a miss waits 500 ms and receives with the message.
    // request and reply may be the same buffer.
    bool standardExchange(unsigned char* request, int length, unsigned char* reply);

    // SendPacket, 200 ms more, zero reply, receive quietly; on a miss flag 0,
    // 1000 ms, receive quietly again. Never shows the no-reply message.
    bool quietExchange(const unsigned char* request, unsigned char* reply);

    // SendPacket, zero reply, receive quietly at once; on a miss flag 0,
    // 1000 ms, receive with the message.
    bool startExchange(const unsigned char* request, unsigned char* reply);

    // Sends 959 bytes with no wait, zero reply, flag 0, receive quietly at
    // once; on a miss 500 ms and once more quietly.
    bool broadcastExchange(const unsigned char* request, unsigned char* reply);

    // Sends length bytes to address (whatever the target and the datagram
    // length hold), waits 200 ms, zeroes the receive buffer and receives
    // with the message into it; no second attempt. Only address may answer.
    bool chunkExchange(quint32 address, const unsigned char* request, int length);

    // The keep-alive probe's exchange: a 959-byte identify request to the
    // target, 500 ms, then one raw read into the receive buffer. Returns the
    // length read: 0 when the socket has an error, negative when none came.
    qint64 keepAliveExchange();

    // The unicast identify probe: a 956-byte identify request to address,
    // then read; on nothing wait 200 ms, then up to 300 ms, and read again.
    // On an identify reply copies 2048 bytes to out and returns true. sent,
    // when given, says whether the request went out.
    bool identifyProbe(quint32 address, unsigned char* out, bool* sent = nullptr);

    // --- raw socket access, for the broadcast identify collection ---

    // Drops what is already queued, then sends length bytes of data to
    // address; until the next send only that address may answer (anyone, for
    // the broadcast address). Nothing goes to 0.0.0.0. True when the datagram
    // went out.
    bool sendTo(quint32 address, const unsigned char* data, int length);
    // The same to the target.
    bool sendToTarget(const unsigned char* data, int length);
    bool waitForData(int msecs);
    // Reads one datagram of at most maxLength bytes; -1 when none came.
    qint64 readDatagram(unsigned char* data, int maxLength);
    // Read; wait firstWait; on nothing (or an empty datagram) wait secondWait
    // and read again. Returns the length of the last read, -1 for none. With
    // waitAfterFind false a first read that found a datagram returns at once:
    // nothing the waits could bring would change the result.
    qint64 readWaitRead(unsigned char* data, int maxLength, int firstWait, int secondWait,
                        bool waitAfterFind = true);

    // --- what a scan needs beyond the above ---

    // A scan starts the failure counting afresh, so that a miss before it no
    // longer ends the next exchange at its first quiet read.
    void resetFailures() { failureCounter = 0; }
    // The commands that send the current request length send the identify
    // request's 959 bytes again.
    void resetDatagramLength();
    // The system's words for the socket's error.
    QString errorString() const;

private:
    // Tells the host of the running operation timers a stop-all ended.
    void reportInterrupted(const bool* interrupted);

    LinkHost* m_host;
};

// Bytes 0 to 2 of a reply are the class, 0, 2: accepted.
bool isAccepted(const unsigned char* reply, unsigned char commandClass);
// Bytes 0 to 3 are the class, 0, the sub-command, 4: wrong password.
bool isWrongPassword(const unsigned char* reply, unsigned char commandClass, unsigned char subCommand);
