#pragma once

// Firmware files as the firmware tests write them.

#include <QByteArray>
#include <QtGlobal>

namespace firmwarefiles
{

// A file with the right magic and checksum: version x.y.z, the variant
// byte, the payload length field and the payload.
inline QByteArray image(quint8 x, quint8 y, quint8 z, quint8 variant, quint32 length,
                        const QByteArray& payload)
{
    QByteArray b(12, '\0');
    b[0] = char(0x76);
    b[1] = char(0x05);
    b[2] = char(x);
    b[3] = char(y);
    b[4] = char(z);
    b[5] = char(variant);
    for (int i = 0; i < 4; ++i)
        b[8 + i] = char((length >> (24 - 8 * i)) & 0xFF);
    b += payload;
    quint32 sum = 0;
    for (int i = 0; i < b.size(); ++i)
        if (i != 6 && i != 7)
            sum += quint8(b.at(i));
    b[6] = char((sum >> 8) & 0xFF);
    b[7] = char(sum & 0xFF);
    return b;
}

// The smallest valid file: version 1.2.3, no payload.
inline const QByteArray kSmallest = QByteArray::fromHex("760501020300008100000000");

// The file with one byte replaced.
inline QByteArray withByte(QByteArray b, int at, char value)
{
    b[at] = value;
    return b;
}

} // namespace firmwarefiles
