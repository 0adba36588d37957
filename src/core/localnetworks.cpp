#include "localnetworks.h"

#ifdef _WIN32
// The system's headers expect winsock2.h before any other network header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <vector>
#elif defined(__linux__)
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <vector>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

namespace
{

constexpr quint32 kFirstGroupAddress = 0xE0000000u; // 224.0.0.0

void add(QList<quint32>& out, quint32 broadcast)
{
    if (!out.contains(broadcast))
        out.append(broadcast);
}

// A network of prefix bits around address; none for a point-to-point link.
void addBroadcast(QList<quint32>& out, quint32 address, int prefix)
{
    if (prefix < 0 || prefix > 30)
        return;
    add(out, address | (0xFFFFFFFFu >> prefix));
}

#ifdef _WIN32

QList<quint32> systemBroadcastAddresses()
{
    QList<quint32> out;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size);
        result = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return out;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        for (auto* a = adapter->FirstUnicastAddress; a; a = a->Next) {
            const sockaddr* sa = a->Address.lpSockaddr;
            if (!sa || sa->sa_family != AF_INET)
                continue;
            const quint32 address = ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
            addBroadcast(out, address, a->OnLinkPrefixLength);
        }
    }
    return out;
}

#elif defined(__linux__)

// One address of the system's list: where a peer was given, the prefix
// names the peer's network and this host's address is one host of its own.
void addAddress(QList<quint32>& out, const nlmsghdr* h)
{
    const auto* a = static_cast<const ifaddrmsg*>(NLMSG_DATA(h));
    if (a->ifa_family != AF_INET)
        return;
    // IFA_LOCAL is this host's address; IFA_ADDRESS the same, or the peer.
    quint32 local = 0;
    quint32 address = 0;
    quint32 given = 0;
    bool hasLocal = false;
    bool hasAddress = false;
    int attributesLeft = static_cast<int>(IFA_PAYLOAD(h));
    for (auto* r = IFA_RTA(a); RTA_OK(r, attributesLeft); r = RTA_NEXT(r, attributesLeft)) {
        if (RTA_PAYLOAD(r) < sizeof(quint32))
            continue;
        quint32 value;
        std::memcpy(&value, RTA_DATA(r), sizeof value);
        value = ntohl(value);
        if (r->rta_type == IFA_LOCAL) {
            local = value;
            hasLocal = true;
        } else if (r->rta_type == IFA_ADDRESS) {
            address = value;
            hasAddress = true;
        } else if (r->rta_type == IFA_BROADCAST) {
            given = value;
        }
    }
    if (hasAddress)
        addBroadcast(out, address, a->ifa_prefixlen);
    else if (hasLocal)
        addBroadcast(out, local, a->ifa_prefixlen);
    if (given != 0)
        add(out, given);
}

// The system's own list of addresses, where each address says apart its
// peer (a point-to-point link's other end, one host) and its broadcast
// address; the interface list of getifaddrs puts either one in the same
// field.
QList<quint32> systemBroadcastAddresses()
{
    QList<quint32> out;
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return out;
    // The kernel answers at once; a second is ample, and no list is worth
    // a window that hangs.
    timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct {
        nlmsghdr header;
        ifaddrmsg message;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.message.ifa_family = AF_INET;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) < 0) {
        ::close(fd);
        return out;
    }
    // Words, for the alignment the message headers need.
    std::vector<quint32> buffer(16 * 1024);
    for (bool done = false; !done;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size() * sizeof(quint32), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        int left = static_cast<int>(n);
        for (auto* h = reinterpret_cast<const nlmsghdr*>(buffer.data()); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (h->nlmsg_type == RTM_NEWADDR && h->nlmsg_len >= NLMSG_LENGTH(sizeof(ifaddrmsg)))
                addAddress(out, h);
        }
    }
    ::close(fd);
    return out;
}

#else

int prefixOf(quint32 netmask)
{
    int bits = 0;
    while (bits < 32 && (netmask & (0x80000000u >> bits)))
        ++bits;
    return bits;
}

quint32 addressOf(const sockaddr* sa)
{
    return ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
}

QList<quint32> systemBroadcastAddresses()
{
    QList<quint32> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask)
            continue;
        const quint32 address = addressOf(i->ifa_addr);
        const int prefix = prefixOf(addressOf(i->ifa_netmask));
        // The same field holds a point-to-point link's peer, whose network
        // the netmask then names, a broadcast address given explicitly,
        // which may lie anywhere in the network, or the interface's own
        // address where no broadcast address was given.
        const sockaddr* other = i->ifa_broadaddr;
        const bool hasOther = other && other->sa_family == AF_INET;
        if (i->ifa_flags & IFF_POINTOPOINT) {
            addBroadcast(out, hasOther ? addressOf(other) : address, prefix);
            continue;
        }
        addBroadcast(out, address, prefix);
        if ((i->ifa_flags & IFF_BROADCAST) && hasOther) {
            const quint32 given = addressOf(other);
            if (given != 0 && given != address)
                add(out, given);
        }
    }
    ::freeifaddrs(list);
    return out;
}

#endif

} // namespace

QList<quint32> localBroadcastAddresses()
{
    return systemBroadcastAddresses();
}

bool LocalNetworks::isBroadcastAddress(quint32 address) const
{
    return address >= kFirstGroupAddress || m_broadcasts.contains(address);
}

bool isBroadcastAddress(quint32 address)
{
    LocalNetworks now;
    now.learn();
    return now.isBroadcastAddress(address);
}
