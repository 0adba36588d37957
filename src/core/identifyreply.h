#pragma once

#include <QString>
#include <QtGlobal>

// A unit's answer to the identify request (73, 0, 0). A reply shorter than
// the record reads as zeros beyond its end, so the firmware of a 30-byte
// reply is 0.0.0.
struct IdentifyReply {
    static constexpr int kLength = 39;
    static constexpr int kNameLength = 15;
    static constexpr int kMacOffset = 33;
    // A broadcast find is listed under the address it carries in bytes 3 to 6.
    static constexpr int kAddressOffset = 3;
    static constexpr int kAddressEnd = 7;

    bool isIdentify = false; // bytes 0 to 2 are 73, 0, 0
    unsigned char address[4] = {};
    unsigned char serial[6] = {};
    QString name;       // Latin-1, up to the first NUL or 15 bytes
    quint16 events = 0; // big-endian on the wire
    unsigned char firmware[3] = {};
    unsigned char mac[6] = {};

    // Reads the first length bytes of data; nothing past them is touched.
    static IdentifyReply decode(const unsigned char* data, qint64 length);

    QString addressText() const;  // "10.0.0.7"
    QString serialText() const;   // 12 upper-case hexadecimal digits
    QString eventsText() const;   // decimal
    QString firmwareText() const; // "x.y.z"
};

// Bytes 0 to 2 of a datagram are 73, 0, 0.
bool isIdentifyReply(const unsigned char* data);
