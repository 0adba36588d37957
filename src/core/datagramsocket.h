#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// A UDP socket of the program: non-blocking, bound at once to a port the
// system picks (units answer to it), allowed to broadcast only when made for
// a broadcast, so that the system itself refuses any other broadcast.
//
// Two behaviours the protocol relies on:
//  - an error from a send or a read sticks until the socket is replaced, so
//    every later read on it fails at once;
//  - a sender filter: while one is set, datagrams from any other address are
//    read and dropped, both by the wait and by the read, so a stray datagram
//    can never be taken as a unit's reply.
class DatagramSocket
{
  public:
    enum class Broadcast { Refused, Allowed };

    explicit DatagramSocket(Broadcast broadcast = Broadcast::Refused);
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    bool hasError() const { return m_error != 0; }
    int errorCode() const { return m_error; }
    // The system's words for the error, for the operator.
    QString errorString() const;

    void setNonBlocking();

    // Only datagrams from these addresses are delivered; none listed takes all.
    void setAcceptedSenders(std::vector<quint32> addresses) { m_acceptedSenders = std::move(addresses); }
    const std::vector<quint32>& acceptedSenders() const { return m_acceptedSenders; }

    // Sends one datagram; returns the bytes sent or -1 (and the error sticks).
    qint64 send(const void* data, qint64 length, quint32 address, quint16 port);

    // Waits up to msecs for an accepted datagram; returns true as soon as one
    // is queued, false at the deadline or on an error.
    bool waitForReadable(int msecs);

    // Reads one accepted datagram of at most maxLength bytes (a longer one is
    // cut). Returns its length, 0 for an empty datagram, or -1 when none is
    // queued or the socket has an error.
    qint64 receive(void* data, qint64 maxLength, quint32* fromAddress = nullptr, quint16* fromPort = nullptr);

    // Reads and drops every datagram queued now, a bounded number of them;
    // returns how many went. For a socket that carries a run of requests:
    // what came before a request was sent cannot be its answer.
    int discardQueued();

    // The local port the system gave (0 when the socket could not be made).
    quint16 localPort() const { return m_localPort; }

    // Discards the socket's handle; every later call reports an error.
    void close();
    // The request this socket was made for was not sent: its destination is
    // no unit. Every later wait and read fails at once.
    void refuse() { fail(kRefused); }
    // For a socket that carries a run of requests: the next one starts
    // without the error an earlier one met. A closed socket stays closed.
    void clearError();

  private:
    // Error codes of our own, beside the system's.
    static constexpr int kClosed = -1;
    static constexpr int kRefused = -2;
    // More than a socket's receive queue holds of the tool's small replies.
    static constexpr int kDropsAtOnce = 4096;

    enum class Head { Accepted, Empty, Flooded };
    // Reads and drops queued datagrams from senders that are not accepted,
    // a bounded number at a time, so that a stream of them cannot hold the
    // caller past its deadline. Says what is at the head of the queue then.
    Head dropForeignDatagrams();
    bool accepts(quint32 sender) const;
    void fail(int code);

    qintptr m_fd = -1;
    int m_error = 0;
    quint16 m_localPort = 0;
    bool m_nonBlocking = false;
    std::vector<quint32> m_acceptedSenders;
};
