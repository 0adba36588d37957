#pragma once

#include <QString>
#include <QtGlobal>

// The program's UDP socket: broadcast allowed, non-blocking, never bound (the
// system picks the local port at the first send, and units answer to it).
//
// Two behaviours the protocol relies on:
//  - an error from a send or a read sticks until the socket is replaced, so
//    every later exchange on it fails at once;
//  - a sender filter: while one is set, datagrams from any other address are
//    read and dropped, both by the wait and by the read, so a stray datagram
//    can never be taken as a unit's reply.
class DatagramSocket
{
  public:
    static constexpr quint32 kAnySender = 0xFFFFFFFFu;

    DatagramSocket();
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    bool hasError() const { return m_error != 0; }
    int errorCode() const { return m_error; }
    // The system's words for the error, for the operator.
    QString errorString() const;

    void setNonBlocking();

    // Only datagrams from this address are delivered; kAnySender takes all.
    void setAcceptedSender(quint32 address) { m_acceptedSender = address; }
    quint32 acceptedSender() const { return m_acceptedSender; }

    // Sends one datagram; returns the bytes sent or -1 (and the error sticks).
    qint64 send(const void* data, qint64 length, quint32 address, quint16 port);

    // Waits up to msecs for an accepted datagram; returns true as soon as one
    // is queued, false at the deadline or on an error.
    bool waitForReadable(int msecs);

    // Reads one accepted datagram of at most maxLength bytes (a longer one is
    // cut). Returns its length, 0 for an empty datagram, or -1 when none is
    // queued or the socket has an error.
    qint64 receive(void* data, qint64 maxLength, quint32* fromAddress = nullptr, quint16* fromPort = nullptr);

    // Reads and drops, without waiting, every datagram already queued, from
    // any sender: what arrived before a request cannot be its answer. An
    // empty datagram counts as one. Stops after a bounded number, so that a
    // flood cannot hold the caller; an error sticks as for any read. Returns
    // the number dropped.
    int discardQueued();

    // Local port, once the system gave one (0 before the first send).
    quint16 localPort() const;

    // Discards the socket's handle; every later call reports an error.
    void close();

  private:
    // Reads and drops queued datagrams from senders that are not accepted.
    // Returns true when an accepted datagram is at the head of the queue.
    bool dropForeignDatagrams();
    void fail(int code);

    qintptr m_fd = -1;
    int m_error = 0;
    quint32 m_acceptedSender = kAnySender;
};
