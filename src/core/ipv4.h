#pragma once

#include <QString>
#include <QtGlobal>

// IPv4 addresses travel as dotted text, as four bytes in text order, or as a
// 32-bit value with the first part most significant. These are the only
// conversions between the three forms; every form and the record codec use
// them (never QHostAddress for dotted text: it reads leading zeros as octal).

// Dotted text to four bytes. Three parts of up to four characters each end at
// a "." or after the fourth character, whose follower is skipped unseen; the
// fourth part is the next four characters at most. Each part is a decimal
// number with optional blanks around it and one optional "+". On false the
// bytes are left unchanged.
bool IPTextToBytes(const QString& text, unsigned char* bytes);

// Four bytes to the 32-bit value, byte 0 most significant.
quint32 BytesToIP(const unsigned char* bytes);

// The 32-bit value to four bytes, most significant first.
void LongToIP(unsigned long ipaddr, unsigned char* ipbytes);

// Four bytes as dotted decimal without leading zeros ("10.0.0.7").
QString ipBytesToText(const unsigned char* bytes);

// A 32-bit value as dotted decimal.
QString ipValueToText(quint32 value);

// Whether a unit can be given this address: none in 0.0.0.0/8 (this host),
// 127.0.0.0/8 (loopback) or from 224.0.0.0 on (multicast, reserved and the
// broadcast address). A unit given one of these is reachable no more.
bool isUnitAddress(quint32 value);
