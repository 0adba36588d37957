#include "localnetworks.h"

#ifdef _WIN32
// The system's headers expect winsock2.h before any other network header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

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

int prefixOf(quint32 netmask)
{
    int bits = 0;
    while (bits < 32 && (netmask & (0x80000000u >> bits)))
        ++bits;
    return bits;
}

} // namespace

QList<quint32> localBroadcastAddresses()
{
    QList<quint32> out;
#ifdef _WIN32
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
#else
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask)
            continue;
        const quint32 address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        const quint32 netmask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
        addBroadcast(out, address, prefixOf(netmask));
        // A broadcast address given explicitly may lie anywhere in the
        // network. Where none was given, the field holds the interface's
        // own address instead, which is no broadcast address.
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET) {
            const quint32 given =
                ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
            if (given != 0 && given != address)
                add(out, given);
        }
    }
    ::freeifaddrs(list);
#endif
    return out;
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
