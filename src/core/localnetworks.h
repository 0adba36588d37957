#pragma once

#include <QList>
#include <QtGlobal>

// The networks this machine sits on, as far as the tool must know them: a
// request meant for one unit must never reach every host of a network.

// The broadcast addresses of every IPv4 network of the machine's interfaces
// (loopback included): the one computed from each address and its netmask
// (a point-to-point link, /31 or /32, has none), and the one an address was
// given explicitly where that differs. Where an address was given with a
// peer (the other end of a link), the netmask names the peer's network:
// the broadcast address is that network's, and the peer itself, like this
// host's address, is one host.
QList<quint32> localBroadcastAddresses();

// The machine's broadcast addresses as they were when last learnt. Asking
// the system is a dump of every interface address, far dearer than a
// request, so a command or a scan learns them once at its start and checks
// every datagram it sends against that. A unit request goes from a socket
// that may not broadcast, so the system itself refuses a broadcast that a
// stale list would let through.
class LocalNetworks
{
  public:
    void learn() { m_broadcasts = localBroadcastAddresses(); }

    // Whether a datagram to address would reach more than one host: the
    // broadcast address 255.255.255.255, a multicast or reserved address
    // (224.0.0.0 and above), or a broadcast address learnt. Such an address
    // is never a unit.
    bool isBroadcastAddress(quint32 address) const;

  private:
    QList<quint32> m_broadcasts;
};

// The same, with the machine's networks as they are now.
bool isBroadcastAddress(quint32 address);
