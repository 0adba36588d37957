/*
 * Decodes an identify reply by first copying at most 39 bytes into a zeroed local record. Every
 * field is then read from that record, never from the caller's buffer. The text methods format the
 * decoded fields for display.
 */
#include "identifyreply.h"

#include "ipv4.h"
#include "protocol.h"

#include <algorithm>
#include <cstring>

namespace
{
// The fields lie back to back: address 3–6, serial 7–12, name 13–27, events 28–29 and firmware
// 30–32. The MAC at 33–38 ends exactly at kLength.
constexpr int kAddressOffset = 3;
constexpr int kSerialOffset = 7;
constexpr int kNameOffset = 13;
constexpr int kEventsOffset = 28;
constexpr int kFirmwareOffset = 30;
} // namespace

bool isIdentifyReply(const unsigned char* data)
{
    return data[0] == Protocol::kIdentifyClass && data[1] == 0 && data[2] == 0;
}

IdentifyReply IdentifyReply::decode(const unsigned char* data, qint64 length)
{
    // Work on a zero-padded copy of the record, so that a short datagram
    // reads as zeros and nothing beyond the datagram is ever read.
    unsigned char record[kLength] = {};
    if (data && length > 0)
        std::memcpy(record, data, static_cast<size_t>(std::min<qint64>(length, kLength)));

    IdentifyReply r;
    r.isIdentify = isIdentifyReply(record);
    std::memcpy(r.address, record + kAddressOffset, sizeof r.address);
    std::memcpy(r.serial, record + kSerialOffset, sizeof r.serial);
    const unsigned char* name = record + kNameOffset;
    // A name that fills all 15 bytes has no NUL, so find returns the end and all 15 bytes are
    // taken.
    const int nameLength = static_cast<int>(std::find(name, name + kNameLength, 0) - name);
    r.name = QString::fromLatin1(reinterpret_cast<const char*>(name), nameLength);
    // The high byte comes first, so bytes 1 and 2 give 258.
    r.events = static_cast<quint16>(record[kEventsOffset] << 8 | record[kEventsOffset + 1]);
    std::memcpy(r.firmware, record + kFirmwareOffset, sizeof r.firmware);
    std::memcpy(r.mac, record + kMacOffset, sizeof r.mac);
    return r;
}

QString IdentifyReply::addressText() const
{
    return ipBytesToText(address);
}

QString IdentifyReply::serialText() const
{
    QString text;
    // The width 2 with zero fill turns a byte 0x0A into "0A", so six bytes always give 12 digits.
    for (unsigned char b : serial)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString IdentifyReply::eventsText() const
{
    return QString::number(events);
}

QString IdentifyReply::firmwareText() const
{
    return QStringLiteral("%1.%2.%3").arg(firmware[0]).arg(firmware[1]).arg(firmware[2]);
}
