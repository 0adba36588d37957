#pragma once

#include <QList>
#include <QtGlobal>

// The networks this machine sits on, as far as the tool must know them: a
// request meant for one unit must never reach every host of a network.

// The directed broadcast address of every IPv4 network of the machine's
// interfaces (loopback included), computed from each address and its
// netmask; a point-to-point link (/31, /32) has none.
QList<quint32> localBroadcastAddresses();

// Whether a datagram to address would reach more than one host: the
// broadcast address 255.255.255.255, a multicast or reserved address
// (224.0.0.0 and above), or the broadcast address of one of the machine's
// networks. Such an address is never a unit.
bool isBroadcastAddress(quint32 address);
