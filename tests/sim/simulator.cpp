/*
 * Simulates devices on the private test LAN that answer UDP requests on port 30070. A worker
 * thread polls a wildcard listener, each unit's own socket and a wake pipe, logs every datagram,
 * classifies it by bytes 0 to 2 and lets each addressed unit answer according to its Behaviour for
 * that request. Answers become Outgoing entries with a due time and are sent in due-then-queue
 * order; an address change takes effect only after its reply has left. A single mutex guards all
 * simulator state shared by the test thread and the worker, and writing to the wake pipe makes the
 * worker rebuild its socket list or notice stopping. Units are added, then start binds them and
 * spawns the worker, and stop joins it and closes every socket.
 */
#include "simulator.h"
#include "wire.h"

#include <QtDebug>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sim
{

namespace
{

using namespace wire;
using SteadyClock = std::chrono::steady_clock;

// The listener and every unit socket bind this port, so replies leave from it as well.
constexpr quint16 kPort = 30070;
constexpr quint32 kBroadcast = 0xFFFFFFFFu;
// Garbage and Oversize reply lengths are capped here, the largest UDP payload over IPv4.
constexpr int kMaxDatagram = 65507;
// A ReadConfig reply holds the configuration fitted to 261 bytes, then padded to the 1024-byte
// area: 3 + 1024 bytes before padding.
constexpr int kRecordSize = 261;
constexpr int kRecordArea = 1024; // the configuration read carries 1024 data bytes
constexpr int kClockSize = 7;
constexpr int kPasswordField = 30; // bytes 3 to 32 of a request with data
// Written data starts right after the password field: 3 header bytes + 30 = 33.
constexpr int kDataOffset = 33;
// Chunk seq covers firmware bytes seq*1024 onwards, so seq 2 fills bytes 2048 to 3071.
constexpr int kChunkSize = 1024;
// 5 leading bytes (header, sequence, marker) plus one 1024-byte chunk.
constexpr int kDataRequestLength = 1029;
// Byte 4 of a firmware data request, and byte 4 of the unit's answer to it, after the echoed
// sequence.
constexpr char kDataMarker = 23;
// The tool drops the last three bytes of every datagram it reads.
constexpr int kReplyPadding = 3;
// A stream of stale acceptances ends here if no request ends it sooner.
constexpr int kStreamLimitMs = 3000;
// Sent between two looks at what came in.
constexpr int kStreamBurst = 16;

// Byte 1 stays zero, which classify requires of every request.
QByteArray header(quint8 cls, quint8 sub)
{
    QByteArray out(3, '\0');
    out[0] = char(cls);
    out[2] = char(sub);
    return out;
}

// Bytes 0 and 2 of each request a unit knows.
struct RequestKind {
    quint8 cls;
    quint8 sub;
    Request request;
};
// classify scans this in order and takes the first entry whose byte 0 and byte 2 match.
const RequestKind kRequestKinds[] = {
    {73, 0, Request::Identify},     {1, 1, Request::ReadConfig}, {1, 9, Request::WriteConfig},
    {1, 6, Request::ReadClock},     {1, 7, Request::WriteClock}, {1, 8, Request::Defaults},
    {1, 10, Request::Reset0},       {1, 11, Request::Reset1},    {3, 1, Request::ChangeAddress},
    {6, 1, Request::FirmwareStart},
};

// Returns Unknown for fewer than 3 bytes or a nonzero byte 1; readAll still logs those datagrams,
// but handle answers none of them.
Request classify(const QByteArray& bytes)
{
    if (bytes.size() < 3 || bytes.at(1) != 0)
        return Request::Unknown;
    for (const RequestKind& kind : kRequestKinds) {
        if (quint8(bytes.at(0)) != kind.cls || quint8(bytes.at(2)) != kind.sub)
            continue;
        // A data request is 6,0,1 too; its length and marker tell it apart.
        if (kind.request == Request::FirmwareStart && bytes.size() == kDataRequestLength &&
            bytes.at(4) == kDataMarker)
            return Request::FirmwareData;
        return kind.request;
    }
    return Request::Unknown;
}

// Takes host-order values; address 0 binds every local address.
sockaddr_in socketAddress(quint32 address, quint16 port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// A non-blocking UDP socket bound to address:port that reports the
// destination of what it receives; -1 when the bind fails.
int openSocket(quint32 address, quint16 port)
{
    // Non-blocking, so readAll's recvmsg loop ends with an error once the queue is empty instead
    // of stalling the worker.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // SO_REUSEADDR lets the wildcard listener and the per-address unit sockets share port 30070;
    // IP_PKTINFO makes recvmsg report each datagram's destination, which handle routes on.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    // Port 0 lets the kernel pick one; socketFor uses that for spare sockets.
    const sockaddr_in sa = socketAddress(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Resetting to -1 makes repeated calls harmless and keeps ownsSocket from matching a closed
// descriptor.
void closeSocket(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The same check main makes; an empty value counts as unset.
bool insideTestLan()
{
    const char* inner = std::getenv("KELO_NETNS_INNER");
    return inner && *inner;
}

} // namespace

// A reply waiting for its time. After it is sent, a unit may take a new
// address (the unit answers the address change from its old one).
struct Outgoing {
    SteadyClock::time_point due;
    // Tie-breaker from nextOrder: sendDue sends entries with equal due times in the order they
    // were queued.
    quint64 order = 0;
    // Source address; socketFor picks the socket that sends from it.
    quint32 from = 0;
    quint32 to = 0;
    quint16 toPort = 0;
    QByteArray bytes;
    // Index of the unit to rebind after sending, -1 for none; only the last copy of an
    // address-change reply carries it.
    int rebindUnit = -1;
    quint32 newAddress = 0;
};

// One simulated unit: its settings, its socket, firmware upload progress and the held or streamed
// answers its Behaviours produce.
struct UnitState {
    UnitSettings settings;
    // Host order; meaningful only when addressValid.
    quint32 address = 0;
    bool addressValid = false;
    int fd = -1; // bound to address:30070 while the simulator runs; -1: unreachable
    // Per-request behaviour, with Request::Any as the fallback.
    std::map<Request, Behaviour> behaviours;
    QByteArray firmware;
    // Image size from bytes 37 to 40 of the accepted start request, big-endian.
    quint32 announced = 0;
    // Chunks stored in this upload; 256 bits because the sequence is a single byte.
    std::bitset<256> chunks;
    std::bitset<256> heard; // chunks whose data request came in this upload
    // Chunks stored since the last accepted start; compared with ackLimit.
    int acknowledged = 0;
    // A unit takes firmware data only inside an upload it accepted, from the
    // host whose start request it accepted, until it has the whole image.
    bool uploading = false;
    quint32 uploadHost = 0;
    quint16 uploadPort = 0;
    QList<QByteArray> dataRequests; // every firmware data request the unit heard
    // Answers held back until the next request for chunk heldUntil comes.
    std::vector<Outgoing> held;
    // Sequence whose next data request releases the held answers.
    int heldUntil = -1;
    // Acceptances sent over and over until streamEnds or the next request.
    bool streaming = false;
    // True until the first burst has gone out, so the streamStarted hook fires once per stream.
    bool streamStarting = false;
    // The single datagram the stream repeats.
    Outgoing stream;
    SteadyClock::time_point streamEnds;

    // The text is kept even when it does not parse; addressValid is then false and bind leaves the
    // unit unreachable.
    void setAddress(const QString& text)
    {
        settings.address = text;
        addressValid = parseAddress(text, &address);
    }
    // Always closes the old socket first; an invalid, zero or broadcast address, or a failed bind,
    // leaves fd at -1.
    void bind()
    {
        closeSocket(fd);
        if (addressValid && address != 0 && address != kBroadcast)
            fd = openSocket(address, kPort);
    }
    // An exact entry first, then Request::Any, else a default Behaviour.
    Behaviour behaviourFor(Request request) const
    {
        auto it = behaviours.find(request);
        if (it == behaviours.end())
            it = behaviours.find(Request::Any);
        return it == behaviours.end() ? Behaviour() : it->second;
    }
};

// Every field except the thread is read and written under mutex, by both the worker and the public
// methods.
struct Simulator::Impl {
    mutable std::mutex mutex;
    // Notified for every logged datagram; waitForReceived waits on it.
    mutable std::condition_variable receivedChanged;
    std::vector<UnitState> units;
    std::vector<Received> log;
    std::vector<Outgoing> outgoing;
    // Keyed by source address and kept until closeAll; used by answers from fromAddress and by
    // sendRaw.
    std::map<quint32, int> spareSockets; // sockets for replies from other addresses
    // Called on the worker thread with mutex held, so it must not call Simulator methods that
    // lock.
    std::function<void()> streamStarted;
    quint64 nextOrder = 0;
    int listener = -1;
    // Read end is polled by the worker; write end is written by wake.
    int wakeRead = -1;
    int wakeWrite = -1;
    bool running = false;
    bool stopping = false;
    // Base for Received::msecs; reset by start.
    SteadyClock::time_point started = SteadyClock::now();
    std::thread thread;

    // The pipe is non-blocking, so if it is full the byte is dropped and the bytes already there
    // still wake the poll.
    void wake() const
    {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &c, 1);
    }

    // The poll list is a snapshot; a rebind may close a descriptor, or the number may be reused,
    // before the results are read.
    bool ownsSocket(int fd) const
    {
        if (fd == listener)
            return true;
        return std::any_of(units.begin(), units.end(), [fd](const UnitState& u) { return u.fd == fd; });
    }

    // The socket a datagram from this address leaves by: the unit's own, or
    // one bound to the address on a spare port.
    int socketFor(quint32 from)
    {
        for (const UnitState& u : units)
            if (u.fd >= 0 && u.address == from)
                return u.fd;
        auto it = spareSockets.find(from);
        if (it != spareSockets.end())
            return it->second;
        // A failed open is not cached, so the next send from that address tries again.
        const int fd = openSocket(from, 0);
        if (fd >= 0)
            spareSockets[from] = fd;
        return fd;
    }

    // True only when the whole datagram was sent; sendDue and sendStreams ignore the result.
    bool sendFrom(quint32 from, quint32 to, quint16 toPort, const QByteArray& bytes)
    {
        const int fd = socketFor(from);
        if (fd < 0)
            return false;
        const sockaddr_in sa = socketAddress(to, toPort);
        const ssize_t n = ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0,
                                   reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        return n == bytes.size();
    }

    // Queued replies are dropped, but each unit's held answers and stream state stay as they are.
    void closeAll()
    {
        closeSocket(listener);
        for (UnitState& u : units)
            closeSocket(u.fd);
        for (auto& spare : spareSockets)
            ::close(spare.second);
        spareSockets.clear();
        outgoing.clear();
    }

    void run();
    void readAll(int fd);
    void handle(const Received& datagram);
    void answer(int index, Request request, const Received& datagram);
    QByteArray normalAnswer(UnitState& unit, Request request, const Received& datagram, bool* changeAddress);
    bool passwordMatches(const UnitState& unit, Request request, const QByteArray& bytes) const;
    void sendDue();
    void sendStreams();
    int pollTimeout() const;
};

// The lock is held while the poll list is built and while results are handled, never during poll,
// so the public methods can run meanwhile.
void Simulator::Impl::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        int timeout;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return;
            fds.clear();
            // The wake pipe is always entry 0; the read loop below starts at 1.
            fds.push_back({wakeRead, POLLIN, 0});
            if (listener >= 0)
                fds.push_back({listener, POLLIN, 0});
            for (const UnitState& u : units)
                if (u.fd >= 0)
                    fds.push_back({u.fd, POLLIN, 0});
            timeout = pollTimeout();
        }
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        // EINTR just repeats the loop; any other poll error ends the worker, and running stays
        // true until stop.
        if (ready < 0 && errno != EINTR)
            return;
        // Drains every pending wake byte so the next poll blocks again.
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead, drain, sizeof drain) > 0) {
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping)
            return;
        for (size_t i = 1; i < fds.size(); ++i) {
            // A socket may have been closed or replaced since the poll began;
            // only read what is still ours.
            // (A read also clears a pending socket error, which would
            // otherwise wake every poll.)
            if ((fds[i].revents & (POLLIN | POLLERR)) && ownsSocket(fds[i].fd))
                readAll(fds[i].fd);
        }
        // Runs after the reads, so replies queued with no delay in this pass go out in the same
        // pass.
        sendDue();
        sendStreams();
    }
}

// Returns 0 while any unit streams, so the loop keeps sending bursts, and -1 to wait without limit
// when nothing is queued. Otherwise it waits until the earliest due time plus 1 ms: 2.3 ms left
// truncates to 2 and becomes 3, so the poll does not wake just before the reply is due.
int Simulator::Impl::pollTimeout() const
{
    if (std::any_of(units.begin(), units.end(), [](const UnitState& u) { return u.streaming; }))
        return 0;
    if (outgoing.empty())
        return -1;
    const auto next = std::min_element(outgoing.begin(), outgoing.end(),
                                       [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next->due - SteadyClock::now());
    return int(std::max<qint64>(0, wait.count() + 1));
}

// Reads until recvmsg fails, which on this non-blocking socket means the queue is empty; each
// datagram is logged before it is handled.
void Simulator::Impl::readAll(int fd)
{
    // Large enough for any UDP payload; only the worker thread calls this.
    static thread_local std::vector<char> buffer(65536);
    for (;;) {
        sockaddr_in from{};
        iovec iov{buffer.data(), buffer.size()};
        // Room for one in_pktinfo control message.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd, &msg, 0);
        if (n < 0)
            return;
        Received datagram;
        datagram.msecs =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started).count();
        datagram.from = ntohl(from.sin_addr.s_addr);
        datagram.fromPort = ntohs(from.sin_port);
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                memcpy(&info, CMSG_DATA(c), sizeof info);
                // The datagram's destination address, which handle compares with unit addresses
                // and with the broadcast address.
                datagram.to = ntohl(info.ipi_addr.s_addr);
            }
        }
        datagram.bytes = QByteArray(buffer.data(), int(std::min<ssize_t>(n, ssize_t(buffer.size()))));
        log.push_back(datagram);
        receivedChanged.notify_all();
        handle(datagram);
    }
}

// A broadcast reaches every reachable unit, except those whose behaviour for this request is
// unicastOnly; a unicast reaches only the unit bound to that address. One broadcast Identify
// therefore gets one reply per unit, and a datagram to any other address is logged but not
// answered.
void Simulator::Impl::handle(const Received& datagram)
{
    const Request request = classify(datagram.bytes);
    if (request == Request::Unknown)
        return;
    for (int i = 0; i < int(units.size()); ++i) {
        const UnitState& u = units[size_t(i)];
        if (u.fd < 0)
            continue; // a unit whose address could not be bound is unreachable
        if (datagram.to != u.address && (datagram.to != kBroadcast || u.behaviourFor(request).unicastOnly))
            continue;
        // Logged before answer decides whether the request belongs to an accepted upload, so
        // dropped ones appear here too.
        if (request == Request::FirmwareData)
            units[size_t(i)].dataRequests.append(datagram.bytes);
        answer(i, request, datagram);
    }
}

// Compares the field from byte 3 with the expected one fitted to at least 30 bytes. For Defaults
// the expected field is cut before its first '=', and only that prefix, fitted to the width, is
// compared.
bool Simulator::Impl::passwordMatches(const UnitState& unit, Request request, const QByteArray& bytes) const
{
    QByteArray expected = passwordField(unit.settings.password);
    if (request == Request::Defaults) {
        const int pad = expected.indexOf('=');
        if (pad >= 0)
            expected.truncate(pad);
    }
    const int width = std::max(kPasswordField, int(expected.size()));
    return fieldAt(bytes, 3, width) == fitted(expected, width);
}

// Builds the reply without padding and may change unit state; an empty result means no reply is
// sent. changeAddress is set only for ChangeAddress.
QByteArray Simulator::Impl::normalAnswer(UnitState& unit, Request request, const Received& datagram,
                                         bool* changeAddress)
{
    const QByteArray& bytes = datagram.bytes;
    const quint8 cls = byteAt(bytes, 0);
    const quint8 sub = byteAt(bytes, 2);
    // The request's own byte 0 with sub 2.
    QByteArray accepted = header(cls, 2);
    switch (request) {
    // Needs no password: header, 4 address bytes, 6 serial, 15 name, 2 event bytes high first, the
    // firmware bytes, then 6 MAC bytes.
    case Request::Identify: {
        QByteArray reply = header(73, 0);
        reply.append(bigEndian32(unit.address));
        reply.append(fitted(unit.settings.serial, 6));
        reply.append(fitted(unit.settings.name, 15));
        reply.append(char(unit.settings.events >> 8));
        reply.append(char(unit.settings.events & 0xFF));
        for (quint8 part : unit.settings.firmware)
            reply.append(char(part));
        reply.append(fitted(unit.settings.mac, 6));
        return reply;
    }
    // Accepted without a password check; answer and sendDue apply the new address only after this
    // reply has been sent.
    case Request::ChangeAddress:
        *changeAddress = true;
        return accepted;
    case Request::FirmwareData:
        break;
    default:
        // The request's own header followed by byte 4; no state changes.
        if (!passwordMatches(unit, request, bytes)) {
            QByteArray wrong = header(cls, sub);
            wrong.append(char(4));
            return wrong;
        }
    }

    switch (request) {
    case Request::ReadConfig:
        return accepted + fitted(fitted(unit.settings.config, kRecordSize), kRecordArea);
    case Request::WriteConfig:
        // Takes 261 bytes right after the 30-byte password field.
        unit.settings.config = fieldAt(bytes, kDataOffset, kRecordSize);
        return accepted;
    case Request::ReadClock:
        return accepted + fitted(unit.settings.clock, kClockSize);
    case Request::WriteClock:
        unit.settings.clock = fieldAt(bytes, kDataOffset, kClockSize);
        return accepted;
    case Request::Defaults:
        unit.settings.config = Simulator::defaultConfig();
        return accepted;
    case Request::Reset0:
    case Request::Reset1:
        return accepted;
    // With firmwareCode set, the start is refused with 6,0,3 plus the code and the upload state is
    // left untouched.
    case Request::FirmwareStart: {
        const Behaviour b = unit.behaviourFor(request);
        if (b.firmwareCode >= 0) {
            QByteArray refused = header(6, 3);
            refused.append(char(b.firmwareCode));
            return refused;
        }
        unit.announced = 0;
        for (int i = 0; i < 4; ++i)
            unit.announced = (unit.announced << 8) | byteAt(bytes, 37 + i);
        unit.firmware.clear();
        unit.chunks.reset();
        unit.heard.reset();
        // A new upload drops answers still held from the previous one.
        unit.held.clear();
        unit.acknowledged = 0;
        unit.uploading = true;
        unit.uploadHost = datagram.from;
        unit.uploadPort = datagram.fromPort;
        return accepted;
    }
    case Request::FirmwareData: {
        const Behaviour b = unit.behaviourFor(request);
        const quint8 seq = byteAt(bytes, 3);
        QByteArray reply = accepted;
        // From sequence unnamedFrom onward the echoed sequence is replaced by 0.
        reply.append(char(b.unnamedFrom >= 0 && seq >= b.unnamedFrom ? 0 : seq));
        reply.append(kDataMarker);
        // With ackLimit 2 and firmwareCode 7, two chunks are stored normally and the third gets
        // code 7. With a code but no limit, every data reply carries the code; with a limit but no
        // code, no reply comes after the limit.
        const bool limitReached = b.ackLimit >= 0 && unit.acknowledged >= b.ackLimit;
        if (b.firmwareCode >= 0 && (b.ackLimit < 0 || limitReached)) {
            reply.append(char(b.firmwareCode));
            return reply;
        }
        if (limitReached)
            return QByteArray();
        // The image is zero-extended to the end of this chunk, so chunks arriving out of order
        // leave zero gaps until filled.
        const int offset = seq * kChunkSize;
        if (unit.firmware.size() < offset + kChunkSize)
            unit.firmware.append(QByteArray(offset + kChunkSize - unit.firmware.size(), '\0'));
        unit.firmware.replace(offset, kChunkSize, bytes.mid(5, kChunkSize));
        unit.chunks.set(seq);
        ++unit.acknowledged;
        // Rounds up: 2049 bytes need 3 chunks. An announced size of 0 completes on the first
        // stored chunk, and more than 256 chunks can never complete.
        const quint64 needed = (quint64(unit.announced) + kChunkSize - 1) / kChunkSize;
        bool complete = true;
        for (quint64 k = 0; k < needed && complete; ++k)
            complete = k < unit.chunks.size() && unit.chunks.test(size_t(k));
        if (complete)
            unit.uploading = false;
        // Byte 73 when every needed chunk is present, 5 otherwise.
        reply.append(char(complete ? 73 : 5));
        return reply;
    }
    default:
        return QByteArray();
    }
}

// Applies the unit's Behaviour for this request: drops, holds or streams firmware data answers,
// picks the reply bytes by mode, then queues one or two copies with the configured delay and
// source address.
void Simulator::Impl::answer(int index, Request request, const Received& datagram)
{
    UnitState& unit = units[size_t(index)];
    // The tool has moved on: whatever it asks now, the stream is over.
    unit.streaming = false;
    const Behaviour b = unit.behaviourFor(request);
    const quint8 cls = byteAt(datagram.bytes, 0);
    const quint8 sub = byteAt(datagram.bytes, 2);
    bool changeAddress = false;
    QByteArray reply;
    // Data outside an accepted upload, or from another host, is ignored; the source port is
    // checked only when the behaviour sets uploadPort.
    if (request == Request::FirmwareData && !(unit.uploading && datagram.from == unit.uploadHost &&
                                              (!b.uploadPort || datagram.fromPort == unit.uploadPort)))
        return;
    bool hold = false;
    if (request == Request::FirmwareData) {
        const quint8 seq = byteAt(datagram.bytes, 3);
        // Lost, stale and late handling apply only to the first request for a sequence; repeats
        // are answered normally.
        const bool firstTime = !unit.heard.test(seq);
        unit.heard.set(seq);
        // Released before this request's own answer is queued, so the late answers get lower order
        // numbers and leave first.
        if (!unit.held.empty() && seq == unit.heldUntil) {
            for (Outgoing& late : unit.held) {
                late.due = SteadyClock::now();
                late.order = nextOrder++;
                outgoing.push_back(late);
            }
            unit.held.clear();
        }
        // The first request for lostChunk goes unanswered; a retry is answered.
        if (firstTime && seq == b.lostChunk)
            return;
        // With staleStream 4, the unit repeats an acceptance for sequence 3 with final byte 5
        // instead of answering, always from its own address, until kStreamLimitMs passes or its
        // next request reaches answer.
        if (firstTime && seq == b.staleStream) {
            QByteArray stale = header(6, 2);
            stale.append(char(seq - 1));
            stale.append(kDataMarker);
            stale.append(char(5));
            stale.append(QByteArray(kReplyPadding, '\0'));
            unit.stream = Outgoing();
            unit.stream.from = unit.address;
            unit.stream.to = datagram.from;
            unit.stream.toPort = datagram.fromPort;
            unit.stream.bytes = stale;
            unit.streamEnds = SteadyClock::now() + std::chrono::milliseconds(kStreamLimitMs);
            unit.streaming = true;
            unit.streamStarting = true;
            return;
        }
        // With lateChunk 3 and no lateUntil, the answer to 3 is held until request 4 arrives and
        // then leaves just before 4's answer.
        hold = firstTime && seq == b.lateChunk;
        if (hold)
            unit.heldUntil = b.lateUntil >= 0 ? b.lateUntil : seq + 1;
    }
    switch (b.mode) {
    case Mode::Silent:
        return;
    // The request's own header with byte 4 or 3, whatever the password; no state changes.
    case Mode::WrongPassword:
    case Mode::Refuse:
        reply = header(cls, sub);
        reply.append(char(b.mode == Mode::WrongPassword ? 4 : 3));
        reply.append(QByteArray(kReplyPadding, '\0'));
        break;
    case Mode::Garbage:
        // b.length bytes of 0xEE, or 64 when unset, kept between 1 and 65507.
        reply = QByteArray(std::clamp(b.length > 0 ? b.length : 64, 1, kMaxDatagram), char(0xEE));
        break;
    case Mode::Normal:
    case Mode::Truncate:
    case Mode::Oversize:
        reply = normalAnswer(unit, request, datagram, &changeAddress);
        // An empty answer sends nothing, not even padding.
        if (reply.isEmpty())
            return;
        reply.append(QByteArray(kReplyPadding, '\0'));
        // Truncate counts the padding and runs after it, so a length of 0 or below still queues an
        // empty datagram; Oversize fills with 0xA5 up to length, capped at 65507, and leaves
        // longer replies as they are.
        if (b.mode == Mode::Truncate)
            reply.truncate(std::max(0, b.length));
        else if (b.mode == Mode::Oversize && b.length > reply.size())
            reply.append(QByteArray(std::min(b.length, kMaxDatagram) - reply.size(), char(0xA5)));
        break;
    }

    quint32 from = unit.address;
    // fromAddress overrides the source and is sent from through a spare socket; an unparseable one
    // means no reply.
    if (!b.fromAddress.isEmpty() && !parseAddress(b.fromAddress, &from))
        return;
    Outgoing out;
    // A negative delay counts as 0.
    out.due = SteadyClock::now() + std::chrono::milliseconds(std::max(0, b.delayMs));
    out.from = from;
    out.to = datagram.from;
    out.toPort = datagram.fromPort;
    out.bytes = reply;
    // Both copies are identical, with consecutive order numbers; only the last one rebinds, so
    // both leave from the old address.
    const int copies = b.twice ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        out.order = nextOrder++;
        if (changeAddress && i == copies - 1) {
            out.rebindUnit = index;
            // Bytes 3 to 6, big-endian: 10, 0, 0, 7 become 0x0A000007.
            out.newAddress = (quint32(byteAt(datagram.bytes, 3)) << 24) | (byteAt(datagram.bytes, 4) << 16) |
                             (byteAt(datagram.bytes, 5) << 8) | byteAt(datagram.bytes, 6);
        }
        (hold ? unit.held : outgoing).push_back(out);
    }
}

// Each loop pass sends 16 copies per streaming unit; a stream ends at its deadline or when the
// unit has no socket, and the hook runs after the first burst with mutex held.
void Simulator::Impl::sendStreams()
{
    const auto now = SteadyClock::now();
    for (UnitState& unit : units) {
        if (!unit.streaming)
            continue;
        if (now >= unit.streamEnds || unit.fd < 0) {
            unit.streaming = false;
            continue;
        }
        for (int i = 0; i < kStreamBurst; ++i)
            sendFrom(unit.stream.from, unit.stream.to, unit.stream.toPort, unit.stream.bytes);
        if (unit.streamStarting && streamStarted)
            streamStarted();
        unit.streamStarting = false;
    }
}

// stable_partition moves entries that are not yet due to the front; the due ones are taken out and
// sorted by due time, then by queue order.
void Simulator::Impl::sendDue()
{
    const auto now = SteadyClock::now();
    std::vector<Outgoing> due;
    auto keep = std::stable_partition(outgoing.begin(), outgoing.end(),
                                      [now](const Outgoing& o) { return o.due > now; });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(outgoing.end()));
    outgoing.erase(keep, outgoing.end());
    std::sort(due.begin(), due.end(), [](const Outgoing& a, const Outgoing& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Outgoing& o : due) {
        sendFrom(o.from, o.to, o.toPort, o.bytes);
        // The rebind happens after the send, so an address-change reply leaves from the old
        // address. The old socket is closed here, which run's ownsSocket check accounts for.
        if (o.rebindUnit >= 0 && o.rebindUnit < int(units.size())) {
            UnitState& unit = units[size_t(o.rebindUnit)];
            unit.setAddress(addressText(o.newAddress));
            unit.bind();
        }
    }
}

// If pipe2 fails, wakeRead stays -1 and start refuses to run.
Simulator::Simulator() : d(std::make_unique<Impl>())
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        d->wakeRead = pipeFds[0];
        d->wakeWrite = pipeFds[1];
    }
}

// stop joins the worker before the pipe it polls is closed.
Simulator::~Simulator()
{
    stop();
    closeSocket(d->wakeRead);
    closeSocket(d->wakeWrite);
}

// Returns the new index. While running, the unit is bound at once and the worker is woken to poll
// it; a failed bind leaves it unreachable without an error.
int Simulator::addUnit(const UnitSettings& settings)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    UnitState unit;
    unit.settings = settings;
    unit.setAddress(settings.address);
    if (d->running) {
        unit.bind();
        d->wake();
    }
    d->units.push_back(std::move(unit));
    return int(d->units.size()) - 1;
}

int Simulator::unitCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->units.size());
}

// Refuses outside the test LAN, returns true if already running, and fails, closing everything,
// when the listener or any unit cannot bind.
bool Simulator::start()
{
    if (!insideTestLan()) {
        qWarning("sim: KELO_NETNS_INNER is not set; run through scripts/netns");
        return false;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->running)
        return true;
    if (d->wakeRead < 0)
        return false;
    d->listener = openSocket(0, kPort);
    bool ok = d->listener >= 0;
    for (UnitState& u : d->units) {
        u.bind();
        ok = ok && u.fd >= 0;
    }
    if (!ok) {
        d->closeAll();
        return false;
    }
    d->started = SteadyClock::now();
    d->stopping = false;
    d->running = true;
    // The worker reaches state only through d, which lives as long as the Simulator.
    d->thread = std::thread([this] { d->run(); });
    return true;
}

// stopping is set under the lock, but the join happens without it, because the worker needs the
// lock to see stopping and return.
void Simulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->running) {
            d->closeAll(); // sendRaw may have opened sockets without a start
            return;
        }
        d->stopping = true;
        d->wake();
    }
    d->thread.join();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->closeAll();
    d->running = false;
}

// Replaces the behaviour for that request; it applies from the next datagram. Out-of-range units
// are ignored.
void Simulator::setBehaviour(int unit, Request request, const Behaviour& behaviour)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (unit >= 0 && unit < int(d->units.size()))
        d->units[size_t(unit)].behaviours[request] = behaviour;
}

// The hook runs on the worker thread with the mutex held.
void Simulator::setStreamStarted(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->streamStarted = std::move(hook);
}

// The unit then answers with a default Behaviour.
void Simulator::clearBehaviours(int unit)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (unit >= 0 && unit < int(d->units.size()))
        d->units[size_t(unit)].behaviours.clear();
}

// A copy that includes changes made by WriteConfig, WriteClock, Defaults and address changes.
UnitSettings Simulator::unit(int index) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (index < 0 || index >= int(d->units.size()))
        return UnitSettings();
    return d->units[size_t(index)].settings;
}

// While running, the unit is rebound only when the address text changes; upload state and
// behaviours are kept.
void Simulator::setUnit(int index, const UnitSettings& settings)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (index < 0 || index >= int(d->units.size()))
        return;
    UnitState& unit = d->units[size_t(index)];
    const QString oldAddress = unit.settings.address;
    unit.settings = settings;
    unit.setAddress(settings.address);
    if (d->running && settings.address != oldAddress) {
        unit.bind();
        d->wake();
    }
}

// Size is a multiple of 1024, with zeros for missing chunks, and may exceed the announced size.
QByteArray Simulator::firmwareReceived(int unit) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return (unit >= 0 && unit < int(d->units.size())) ? d->units[size_t(unit)].firmware : QByteArray();
}

quint32 Simulator::firmwareAnnounced(int unit) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return (unit >= 0 && unit < int(d->units.size())) ? d->units[size_t(unit)].announced : 0;
}

// FirmwareStart does not clear this list; it includes requests that answer dropped.
QList<QByteArray> Simulator::firmwareDataRequests(int unit) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return (unit >= 0 && unit < int(d->units.size())) ? d->units[size_t(unit)].dataRequests
                                                      : QList<QByteArray>();
}

// Reset by each accepted FirmwareStart.
int Simulator::firmwareAcknowledged(int unit) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return (unit >= 0 && unit < int(d->units.size())) ? d->units[size_t(unit)].acknowledged : 0;
}

// Every datagram since the last clearReceived, in arrival order, unknown ones included; start does
// not clear the log.
QList<Received> Simulator::received() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return QList<Received>(d->log.begin(), d->log.end());
}

// Matches bytes 0, 1 and 2 exactly; shorter datagrams never match.
QList<Received> Simulator::received(quint8 cls, quint8 zero, quint8 sub) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<Received> matching;
    for (const Received& r : d->log) {
        if (r.bytes.size() >= 3 && quint8(r.bytes.at(0)) == cls && quint8(r.bytes.at(1)) == zero &&
            quint8(r.bytes.at(2)) == sub)
            matching.append(r);
    }
    return matching;
}

void Simulator::clearReceived()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

// Counts the whole log, not only what arrives after the call, so call clearReceived first to wait
// for new datagrams; returns false on timeout.
bool Simulator::waitForReceived(int count, int msecs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->receivedChanged.wait_for(lock, std::chrono::milliseconds(msecs),
                                       [this, count] { return int(d->log.size()) >= count; });
}

// Sends at once through the unit's socket or a spare one; this works without start, and stop or
// the destructor closes those sockets. A destination of 0 is rejected.
bool Simulator::sendRaw(const QString& fromAddress, quint32 toAddress, quint16 toPort,
                        const QByteArray& bytes)
{
    if (!insideTestLan())
        return false;
    quint32 from = 0;
    if (!parseAddress(fromAddress, &from) || toAddress == 0)
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->sendFrom(from, toAddress, toPort, bytes);
}

} // namespace sim
