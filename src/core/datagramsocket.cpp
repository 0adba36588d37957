/*
 * Wraps one IPv4 UDP handle behind a sticky error: fail keeps only the first code, and every send,
 * wait or read checks hasError first, so once set it ends them all until clearError or a new
 * socket. The constructor creates the handle, optionally allows broadcast, makes it non-blocking
 * and binds it to a port the system picks. dropForeignDatagrams looks at the head of the queue and
 * removes datagrams whose sender the filter rejects. Both waitForReadable and receive call it
 * first, so only accepted senders reach the caller. The helpers above give both platforms one
 * lastError, wouldBlock, poll and close.
 */
#include "datagramsocket.h"

#include <QDeadlineTimer>

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using socklen_t = int;
namespace
{
// A function-local static of this type starts Winsock before the first socket call and cleans it
// up at program exit.
struct WinsockStartup {
    WinsockStartup()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockStartup() { WSACleanup(); }
};
int lastError()
{
    return WSAGetLastError();
}
bool wouldBlock(int e)
{
    return e == WSAEWOULDBLOCK || e == WSAEINTR || e == WSAEMSGSIZE;
}
int pollFd(WSAPOLLFD* fds, int timeout)
{
    return WSAPoll(fds, 1, timeout);
}
using PollFd = WSAPOLLFD;
void closeFd(qintptr fd)
{
    closesocket(static_cast<SOCKET>(fd));
}
constexpr qintptr kInvalid = static_cast<qintptr>(INVALID_SOCKET);
} // namespace
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
namespace
{
int lastError()
{
    return errno;
}
bool wouldBlock(int e)
{
    // EINTR counts here, so an interrupted call is treated like an empty queue rather than
    // becoming the sticky error.
    return e == EAGAIN || e == EWOULDBLOCK || e == EINTR;
}
int pollFd(pollfd* fds, int timeout)
{
    return ::poll(fds, 1, timeout);
}
using PollFd = pollfd;
void closeFd(qintptr fd)
{
    ::close(static_cast<int>(fd));
}
constexpr qintptr kInvalid = -1;
} // namespace
#endif

DatagramSocket::DatagramSocket(Broadcast broadcast)
{
#ifdef _WIN32
    static WinsockStartup startup;
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    m_fd = s == INVALID_SOCKET ? kInvalid : static_cast<qintptr>(s);
#else
#ifdef SOCK_NONBLOCK
    // Every request makes a socket: one call instead of three.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    // The flag is then known to be set, so setNonBlocking below skips its fcntl calls.
    m_nonBlocking = m_fd != kInvalid;
#else
    m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
#endif
#endif
    // A handle that could not be made leaves the port at 0 and the error set, so every later call
    // fails at once.
    if (m_fd == kInvalid) {
        fail(lastError());
        return;
    }
    // A new socket may not broadcast until told it may.
    int on = 1;
    // A failed SO_BROADCAST records the error but the socket is still bound; its sends then return
    // -1 through hasError.
    if (broadcast == Broadcast::Allowed && ::setsockopt(static_cast<int>(m_fd), SOL_SOCKET, SO_BROADCAST,
                                                        reinterpret_cast<const char*>(&on), sizeof on) != 0)
        fail(lastError());
    setNonBlocking();
    // Bound at once rather than at the first send: the port is known before
    // anything goes out, and a read before any send is no error anywhere.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 asks the system for any free port; getsockname below reads which one it gave.
    any.sin_port = 0;
    if (::bind(static_cast<int>(m_fd), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        fail(lastError());
        return;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // If getsockname fails, the port stays 0 with no error recorded.
    if (::getsockname(static_cast<int>(m_fd), reinterpret_cast<sockaddr*>(&local), &length) == 0)
        m_localPort = ntohs(local.sin_port);
}

DatagramSocket::~DatagramSocket()
{
    close();
}

void DatagramSocket::fail(int code)
{
    // A zero code, from a call that failed without setting one, becomes kClosed so that hasError
    // still turns true.
    if (m_error == 0)
        m_error = code != 0 ? code : kClosed;
}

void DatagramSocket::clearError()
{
    // A closed socket keeps kClosed, so clearing cannot revive it.
    if (m_fd != kInvalid)
        m_error = 0;
}

void DatagramSocket::close()
{
    if (m_fd != kInvalid) {
        closeFd(m_fd);
        m_fd = kInvalid;
    }
    m_localPort = 0;
    // Safe to call twice; the destructor calls it, and afterwards hasError is always true.
    fail(kClosed);
}

void DatagramSocket::setNonBlocking()
{
    if (m_fd == kInvalid || m_nonBlocking)
        return;
#ifdef _WIN32
    u_long on = 1;
    m_nonBlocking = ioctlsocket(static_cast<SOCKET>(m_fd), FIONBIO, &on) == 0;
#else
    const int flags = ::fcntl(static_cast<int>(m_fd), F_GETFL, 0);
    m_nonBlocking = flags >= 0 && ::fcntl(static_cast<int>(m_fd), F_SETFL, flags | O_NONBLOCK) == 0;
#endif
}

qint64 DatagramSocket::send(const void* data, qint64 length, quint32 address, quint16 port)
{
    if (hasError())
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    const auto sent =
        ::sendto(static_cast<int>(m_fd), static_cast<const char*>(data), static_cast<size_t>(length), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        fail(lastError());
        return -1;
    }
    return sent;
}

bool DatagramSocket::accepts(quint32 sender) const
{
    // A linear search; an empty list accepts every sender.
    return m_acceptedSenders.empty() ||
           std::find(m_acceptedSenders.begin(), m_acceptedSenders.end(), sender) != m_acceptedSenders.end();
}

DatagramSocket::Head DatagramSocket::dropForeignDatagrams()
{
    // MSG_PEEK leaves the head datagram queued, so receive can still read it whole; only a
    // rejected one is taken off by the second recvfrom. Example: three strangers then a unit's
    // reply means three drops and Accepted on the fourth pass.
    for (int dropped = 0; dropped < kDropsAtOnce; ++dropped) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        char probe;
        const auto n = ::recvfrom(static_cast<int>(m_fd), &probe, 1, MSG_PEEK,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
#ifdef _WIN32
        // Winsock reports a datagram longer than the peek buffer as an error.
        if (n < 0 && lastError() == WSAEMSGSIZE)
            ;
        else
#endif
            if (n < 0) {
            const int e = lastError();
            if (!wouldBlock(e))
                fail(e);
            // An empty queue returns Empty without an error; any other failure also sets the
            // sticky error.
            return Head::Empty;
        }
        if (accepts(ntohl(from.sin_addr.s_addr)))
            return Head::Accepted;
        // Reading one byte removes the whole datagram; UDP discards the rest.
        char sink;
        ::recvfrom(static_cast<int>(m_fd), &sink, 1, 0, nullptr, nullptr);
    }
    return Head::Flooded;
}

int DatagramSocket::discardQueued()
{
    int dropped = 0;
    // Ends at an error, an empty queue or kDropsAtOnce datagrams, whichever comes first.
    while (!hasError() && dropped < kDropsAtOnce) {
        // Whatever mode the socket is in, an empty queue ends the drop at
        // once instead of blocking the window.
#ifdef _WIN32
        PollFd pfd{};
        pfd.fd = static_cast<SOCKET>(m_fd);
        pfd.events = POLLIN;
        // Winsock has no MSG_DONTWAIT, so a zero-timeout poll checks for data before the read.
        if (pollFd(&pfd, 0) <= 0)
            break;
        constexpr int kNoWait = 0;
#else
        constexpr int kNoWait = MSG_DONTWAIT;
#endif
        char sink;
        const auto n = ::recvfrom(static_cast<int>(m_fd), &sink, 1, kNoWait, nullptr, nullptr);
        if (n < 0) {
            const int e = lastError();
#ifdef _WIN32
            // Winsock reports a datagram longer than the buffer as an error;
            // it is gone all the same.
            if (e == WSAEMSGSIZE) {
                ++dropped;
                continue;
            }
#endif
            if (!wouldBlock(e))
                fail(e);
            break;
        }
        ++dropped;
    }
    return dropped;
}

bool DatagramSocket::waitForReadable(int msecs)
{
    if (hasError())
        return false;
    // A negative msecs acts as 0: one pass over the queue and no sleep.
    QDeadlineTimer deadline(qMax(0, msecs));
    for (;;) {
        // Each pass drops strangers, checks the deadline, then polls; a poll that wakes or times
        // out loops back, and the deadline check ends the wait. Example: with 500 ms and a
        // stranger at 100 ms, poll wakes, the stranger is dropped, and about 400 ms remain for the
        // next poll.
        const Head head = dropForeignDatagrams();
        if (head == Head::Accepted)
            return true;
        if (hasError())
            return false;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        // Strangers still queued: drop the next batch without sleeping.
        if (head == Head::Flooded)
            continue;
        PollFd pfd{};
#ifdef _WIN32
        pfd.fd = static_cast<SOCKET>(m_fd);
#else
        pfd.fd = static_cast<int>(m_fd);
#endif
        pfd.events = POLLIN;
        const int r = pollFd(&pfd, static_cast<int>(left));
        // An interrupted poll loops back instead of failing.
        if (r < 0 && !wouldBlock(lastError())) {
            fail(lastError());
            return false;
        }
    }
}

qint64 DatagramSocket::receive(void* data, qint64 maxLength, quint32* fromAddress, quint16* fromPort)
{
    // Empty or Flooded returns -1 with no new error; Flooded does so even when accepted datagrams
    // wait behind the strangers.
    if (hasError() || dropForeignDatagrams() != Head::Accepted)
        return -1;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // A negative maxLength reads with a zero-length buffer.
    const auto n = ::recvfrom(static_cast<int>(m_fd), static_cast<char*>(data),
                              static_cast<size_t>(qMax<qint64>(0, maxLength)), 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        const int e = lastError();
#ifdef _WIN32
        // A datagram cut to the buffer is still a datagram.
        if (e == WSAEMSGSIZE) {
            if (fromAddress)
                *fromAddress = ntohl(from.sin_addr.s_addr);
            if (fromPort)
                *fromPort = ntohs(from.sin_port);
            // Only the first maxLength bytes were stored, so that is the length returned.
            return maxLength;
        }
#endif
        if (!wouldBlock(e))
            fail(e);
        return -1;
    }
    if (fromAddress)
        *fromAddress = ntohl(from.sin_addr.s_addr);
    if (fromPort)
        *fromPort = ntohs(from.sin_port);
    return n;
}

QString DatagramSocket::errorString() const
{
    if (m_error == 0)
        return QString();
    // The socket's own codes get fixed texts; system codes go to qt_error_string.
    if (m_error == kClosed)
        return QStringLiteral("the socket is closed");
    if (m_error == kRefused)
        return QStringLiteral("the address is not a unit's");
    return qt_error_string(m_error);
}
