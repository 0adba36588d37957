/*
 * Converts a unit's configuration record between its fixed-offset bytes, the decoded ConfigRecord
 * and the editor's ConfigEntries. Reading runs bytes to readConfigRecord to entriesForRecord;
 * writing runs ConfigEntries to packConfigRecord, which checks and writes field by field in record
 * order and stops at the first failing check. Multi-byte numbers are big-endian and texts are
 * Latin-1 in zero-filled fields with no terminator required. ConfigRecordBuffer holds the bytes
 * between a load and a pack and hands out a block only after a pack has passed.
 */
#include "configrecord.h"

#include "base64.h"
#include "ipv4.h"

#include <cstring>

namespace
{

QByteArray readText(const unsigned char* record, int offset, int width)
{
    const auto* start = reinterpret_cast<const char*>(record + offset);
    // A 10-byte phone field with no zero byte yields all 10 bytes; "12345" followed by zeros
    // yields 5.
    return QByteArray(start, static_cast<int>(qstrnlen(start, static_cast<size_t>(width))));
}

quint16 readU16(const unsigned char* record, int offset)
{
    // Big-endian: bytes 0x1F 0x90 read as 8080.
    return static_cast<quint16>((record[offset] << 8) | record[offset + 1]);
}

void copyBytes(unsigned char* to, const unsigned char* record, int offset, int width)
{
    std::memcpy(to, record + offset, static_cast<size_t>(width));
}

// The first width characters in Latin-1; the rest of the field stays zero.
void writeText(unsigned char* block, int offset, int width, const QString& text)
{
    // No terminator is written, so a 10-character phone number fills its 10-byte field completely.
    // A character above 0xFF is written as 0, which ends the text when it is read back.
    const int n = qMin(width, static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i)
        block[offset + i] = latin1Byte(text.at(i));
}

void writeU16(unsigned char* block, int offset, int value)
{
    // Only the low 16 bits of value are kept, high byte first: 70000 (0x11170) is written as 0x11
    // 0x70, which reads back as 4464.
    block[offset] = static_cast<unsigned char>((value >> 8) & 0xFF);
    block[offset + 1] = static_cast<unsigned char>(value & 0xFF);
}

void writeU8(unsigned char* block, int offset, int value)
{
    block[offset] = static_cast<unsigned char>(value & 0xFF);
}

// The button checked for a choice byte, or none when no button stands for it.
int choiceFor(quint8 value, int buttons)
{
    // With snmpMode's 3 buttons, byte 2 checks the third button and byte 5 gives kNoChoice, so no
    // button is checked.
    return value < buttons ? value : kNoChoice;
}

// Choices of two buttons where only 1 has a meaning of its own: any other
// byte checks the button of 0.
int oneOrZero(quint8 value)
{
    return value == 1 ? 1 : 0;
}

} // namespace

ConfigRecord readConfigRecord(const unsigned char* record)
{
    namespace O = ConfigOffset;
    ConfigRecord r;
    copyBytes(r.eth0Ip, record, O::eth0Ip, 4);
    copyBytes(r.eth0Mask, record, O::eth0Mask, 4);
    copyBytes(r.eth1Ip, record, O::eth1Ip, 4);
    copyBytes(r.loginMac, record, O::loginMac, 6);
    copyBytes(r.loginIp, record, O::loginIp, 4);
    copyBytes(r.eth0Mac, record, O::eth0Mac, 6);
    r.relay0Sms1 = readText(record, O::relay0Sms1, kPhoneWidth);
    r.relay0Sms2 = readText(record, O::relay0Sms2, kPhoneWidth);
    r.relay0Ring1 = readText(record, O::relay0Ring1, kPhoneWidth);
    r.relay0Ring2 = readText(record, O::relay0Ring2, kPhoneWidth);
    r.relay1Sms1 = readText(record, O::relay1Sms1, kPhoneWidth);
    r.relay1Sms2 = readText(record, O::relay1Sms2, kPhoneWidth);
    r.relay1Ring1 = readText(record, O::relay1Ring1, kPhoneWidth);
    r.relay1Ring2 = readText(record, O::relay1Ring2, kPhoneWidth);
    r.switch1SmsText = readText(record, O::switch1SmsText, kSmsTextWidth);
    // Flags and choice bytes are kept raw here; their meaning is applied in entriesForRecord.
    r.dev0PingEnabled = record[O::dev0PingEnabled];
    copyBytes(r.dev0Ip, record, O::dev0Ip, 4);
    r.dev0SynEnabled = record[O::dev0SynEnabled];
    r.dev0TcpPort = readU16(record, O::dev0TcpPort);
    r.dev1PingEnabled = record[O::dev1PingEnabled];
    copyBytes(r.dev1Ip, record, O::dev1Ip, 4);
    r.dev1SynEnabled = record[O::dev1SynEnabled];
    r.dev1TcpPort = readU16(record, O::dev1TcpPort);
    r.pingInterval = readU16(record, O::pingInterval);
    r.nonRepliesForSwitch = record[O::nonRepliesForSwitch];
    r.pingCount = record[O::pingCount];
    r.ethernetType = record[O::ethernetType];
    r.relay0OffCondition = record[O::relay0OffCondition];
    r.relay1OffCondition = record[O::relay1OffCondition];
    // Bytes 151 to 180, the Base64 password field, are skipped between the off conditions and the
    // station name.
    r.stationName = readText(record, O::stationName, kStationNameWidth);
    r.snmpMode = record[O::snmpMode];
    r.snmpPasswordLength = record[O::snmpPasswordLength];
    // Only the bytes the length counts belong to the password, never more
    // than its field holds.
    r.snmpPassword = readText(record, O::snmpPassword, qMin<int>(r.snmpPasswordLength, kSnmpPasswordWidth));
    r.testInterval = readU16(record, O::testInterval);
    r.testMode = record[O::testMode];
    r.enableMainReset = record[O::enableMainReset];
    r.autoRestart0Enabled = record[O::autoRestart0Enabled];
    r.autoRestart0Interval = readU16(record, O::autoRestart0Interval);
    r.autoRestart1Enabled = record[O::autoRestart1Enabled];
    r.autoRestart1Interval = readU16(record, O::autoRestart1Interval);
    r.switch0RelayState = record[O::switch0RelayState];
    r.switch1RelayState = record[O::switch1RelayState];
    r.switch0Mode = record[O::switch0Mode];
    r.switch1Mode = record[O::switch1Mode];
    r.tickInterval = record[O::tickInterval];
    copyBytes(r.eth1Mask, record, O::eth1Mask, 4);
    copyBytes(r.eth0Gateway, record, O::eth0Gateway, 4);
    copyBytes(r.eth1Gateway, record, O::eth1Gateway, 4);
    r.switch2SmsText = readText(record, O::switch2SmsText, kSmsTextWidth);
    copyBytes(r.eth1Mac, record, O::eth1Mac, 6);
    return r;
}

ConfigEntries entriesForRecord(const ConfigRecord& r)
{
    ConfigEntries e;
    e.eth0Ip = ipBytesToText(r.eth0Ip);
    e.eth0Mask = ipBytesToText(r.eth0Mask);
    e.eth1Ip = ipBytesToText(r.eth1Ip);
    e.loginMac = macBytesToText(r.loginMac);
    e.loginIp = ipBytesToText(r.loginIp);
    e.eth0Mac = macBytesToText(r.eth0Mac);
    e.relay0Sms1 = QString::fromLatin1(r.relay0Sms1);
    e.relay0Sms2 = QString::fromLatin1(r.relay0Sms2);
    e.relay0Ring1 = QString::fromLatin1(r.relay0Ring1);
    e.relay0Ring2 = QString::fromLatin1(r.relay0Ring2);
    e.relay1Sms1 = QString::fromLatin1(r.relay1Sms1);
    e.relay1Sms2 = QString::fromLatin1(r.relay1Sms2);
    e.relay1Ring1 = QString::fromLatin1(r.relay1Ring1);
    e.relay1Ring2 = QString::fromLatin1(r.relay1Ring2);
    e.switch1SmsText = QString::fromLatin1(r.switch1SmsText);
    // A flag counts as set only for byte 1; any other value, such as 2 or 0xFF, shows as
    // unchecked.
    e.dev0PingEnabled = r.dev0PingEnabled == 1;
    e.dev0Ip = ipBytesToText(r.dev0Ip);
    e.dev0SynEnabled = r.dev0SynEnabled == 1;
    e.dev0TcpPort = r.dev0TcpPort;
    e.dev1PingEnabled = r.dev1PingEnabled == 1;
    e.dev1Ip = ipBytesToText(r.dev1Ip);
    e.dev1SynEnabled = r.dev1SynEnabled == 1;
    e.dev1TcpPort = r.dev1TcpPort;
    e.pingInterval = r.pingInterval;
    e.nonRepliesForSwitch = r.nonRepliesForSwitch;
    e.pingCount = r.pingCount;
    // ethernetType has two buttons, the off conditions four and SNMP three; a byte beyond them
    // leaves that choice with no button checked.
    e.ethernetType = choiceFor(r.ethernetType, 2);
    e.relay0OffCondition = choiceFor(r.relay0OffCondition, 4);
    e.relay1OffCondition = choiceFor(r.relay1OffCondition, 4);
    e.stationName = QString::fromLatin1(r.stationName);
    e.snmpMode = choiceFor(r.snmpMode, 3);
    e.snmpPassword = QString::fromLatin1(r.snmpPassword);
    e.testInterval = r.testInterval;
    // These two-button choices never come out as kNoChoice, because oneOrZero maps every byte to 0
    // or 1.
    e.testMode = oneOrZero(r.testMode);
    e.enableMainReset = r.enableMainReset == 1;
    e.autoRestart0Enabled = r.autoRestart0Enabled == 1;
    e.autoRestart0Interval = r.autoRestart0Interval;
    e.autoRestart1Enabled = r.autoRestart1Enabled == 1;
    e.autoRestart1Interval = r.autoRestart1Interval;
    e.switch0RelayState = oneOrZero(r.switch0RelayState);
    e.switch1RelayState = oneOrZero(r.switch1RelayState);
    e.switch0Mode = oneOrZero(r.switch0Mode);
    e.switch1Mode = oneOrZero(r.switch1Mode);
    e.tickInterval = r.tickInterval;
    e.eth1Mask = ipBytesToText(r.eth1Mask);
    e.eth0Gateway = ipBytesToText(r.eth0Gateway);
    e.eth1Gateway = ipBytesToText(r.eth1Gateway);
    e.switch2SmsText = QString::fromLatin1(r.switch2SmsText);
    e.eth1Mac = macBytesToText(r.eth1Mac);
    return e;
}

bool HexTextToBytes(const QString& text, unsigned char* mac)
{
    bool ok = false;
    // The whole text must parse as one hexadecimal number, so separators such as colons make it
    // fail; "1" gives 00 00 00 00 00 01, and digits beyond twelve are dropped from the top.
    const qulonglong value = text.toULongLong(&ok, 16);
    if (!ok)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<unsigned char>((value >> (8 * (5 - i))) & 0xFF);
    return true;
}

QString macBytesToText(const unsigned char* mac)
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("%1").arg(mac[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

int phoneCountedLength(const QString& text)
{
    bool ok = false;
    // Only whether the whole text parses matters; the value is discarded, so "0000000000" counts
    // 10, while "12-34" and an empty text count 0.
    text.toULong(&ok, 10);
    return ok ? static_cast<int>(text.size()) : 0;
}

int encodeConfigPassword(const QString& password, unsigned char* field)
{
    // The returned count is the password's length, not the number of characters written;
    // packConfigRecord ignores it.
    encodePasswordBase64(password, field, kConfigPasswordFieldSize);
    return static_cast<int>(password.size());
}

ConfigCheck packConfigRecord(const ConfigEntries& e, const QString& password, quint8 snmpModeRead,
                             unsigned char* block)
{
    namespace O = ConfigOffset;
    using C = ConfigCheck;
    // Zeroing first gives every short text field its trailing zeros, since the writers never write
    // a terminator.
    std::memset(block, 0, kConfigBlockSize);

    // ip and mac write straight into block at the field's offset and report whether the text
    // converted.
    auto ip = [block](const QString& text, int offset) { return IPTextToBytes(text, block + offset); };
    auto mac = [block](const QString& text, int offset) { return HexTextToBytes(text, block + offset); };
    // A phone number of 1 to 8 digits is too short to dial; an empty field or
    // one that is no number passes and is written as typed.
    auto phone = [block](const QString& text, int offset) {
        const int counted = phoneCountedLength(text);
        if (counted >= 1 && counted <= 8)
            return false;
        writeText(block, offset, kPhoneWidth, text);
        return true;
    };
    // A pair passes when at least one of its two texts counts as a number; two empty fields fail
    // the pair check.
    auto holdsNumber = [](const QString& a, const QString& b) {
        return phoneCountedLength(a) != 0 || phoneCountedLength(b) != 0;
    };

    if (!ip(e.eth0Ip, O::eth0Ip))
        return C::Eth0Ip;
    if (!ip(e.eth0Mask, O::eth0Mask))
        return C::Eth0Mask;
    if (!ip(e.eth1Ip, O::eth1Ip))
        return C::Eth1Ip;
    if (!mac(e.loginMac, O::loginMac))
        return C::LoginMac;
    if (!ip(e.loginIp, O::loginIp))
        return C::LoginIp;
    if (!mac(e.eth0Mac, O::eth0Mac))
        return C::Eth0Mac;
    if (!phone(e.relay0Sms1, O::relay0Sms1))
        return C::Relay0Sms1;
    if (!phone(e.relay0Sms2, O::relay0Sms2))
        return C::Relay0Sms2;
    // The pair check runs only after both numbers of the pair are written, so a pair failure
    // leaves both fields filled in block.
    if (!holdsNumber(e.relay0Sms1, e.relay0Sms2))
        return C::Relay0SmsPair;
    if (!phone(e.relay0Ring1, O::relay0Ring1))
        return C::Relay0Ring1;
    if (!phone(e.relay0Ring2, O::relay0Ring2))
        return C::Relay0Ring2;
    if (!holdsNumber(e.relay0Ring1, e.relay0Ring2))
        return C::Relay0RingPair;
    if (!phone(e.relay1Sms1, O::relay1Sms1))
        return C::Relay1Sms1;
    if (!phone(e.relay1Sms2, O::relay1Sms2))
        return C::Relay1Sms2;
    if (!holdsNumber(e.relay1Sms1, e.relay1Sms2))
        return C::Relay1SmsPair;
    if (!phone(e.relay1Ring1, O::relay1Ring1))
        return C::Relay1Ring1;
    if (!phone(e.relay1Ring2, O::relay1Ring2))
        return C::Relay1Ring2;
    if (!holdsNumber(e.relay1Ring1, e.relay1Ring2))
        return C::Relay1RingPair;
    writeText(block, O::switch1SmsText, kSmsTextWidth, e.switch1SmsText);
    writeU8(block, O::dev0PingEnabled, e.dev0PingEnabled ? 1 : 0);
    if (!ip(e.dev0Ip, O::dev0Ip))
        return C::Dev0Ip;
    writeU8(block, O::dev0SynEnabled, e.dev0SynEnabled ? 1 : 0);
    writeU16(block, O::dev0TcpPort, e.dev0TcpPort);
    writeU8(block, O::dev1PingEnabled, e.dev1PingEnabled ? 1 : 0);
    if (!ip(e.dev1Ip, O::dev1Ip))
        return C::Dev1Ip;
    writeU8(block, O::dev1SynEnabled, e.dev1SynEnabled ? 1 : 0);
    writeU16(block, O::dev1TcpPort, e.dev1TcpPort);
    writeU16(block, O::pingInterval, e.pingInterval);
    writeU8(block, O::nonRepliesForSwitch, e.nonRepliesForSwitch);
    writeU8(block, O::pingCount, e.pingCount);
    // Only 0 stays 0: kNoChoice (-1) as well as 1 is written as 1.
    writeU8(block, O::ethernetType, e.ethernetType == 0 ? 0 : 1);
    // qMax turns kNoChoice into 0, so an unchecked off condition is written as the first value.
    writeU8(block, O::relay0OffCondition, qMax(e.relay0OffCondition, 0));
    writeU8(block, O::relay1OffCondition, qMax(e.relay1OffCondition, 0));
    // The Base64 text lands in bytes 151 to 180; whatever the 30 characters do not cover stays
    // zero from the clear.
    encodeConfigPassword(password, block + O::passwordBase64);
    writeText(block, O::stationName, kStationNameWidth, e.stationName);
    // An unchecked SNMP choice keeps the mode passed in as snmpModeRead instead of writing -1.
    writeU8(block, O::snmpMode, e.snmpMode == kNoChoice ? snmpModeRead : e.snmpMode);
    // The length byte counts exactly the characters that stand in the field.
    const int snmpLength = qMin<int>(e.snmpPassword.size(), kSnmpPasswordWidth);
    // A 12-character password writes length 10 and its first 10 characters; an empty one writes
    // length 0 and leaves the field zero.
    writeU8(block, O::snmpPasswordLength, snmpLength);
    writeText(block, O::snmpPassword, snmpLength, e.snmpPassword);
    writeU16(block, O::testInterval, e.testInterval);
    // Two-button choices write 1 only for 1; both kNoChoice and 0 write 0.
    writeU8(block, O::testMode, e.testMode == 1 ? 1 : 0);
    writeU8(block, O::enableMainReset, e.enableMainReset ? 1 : 0);
    writeU8(block, O::autoRestart0Enabled, e.autoRestart0Enabled ? 1 : 0);
    writeU16(block, O::autoRestart0Interval, e.autoRestart0Interval);
    writeU8(block, O::autoRestart1Enabled, e.autoRestart1Enabled ? 1 : 0);
    writeU16(block, O::autoRestart1Interval, e.autoRestart1Interval);
    writeU8(block, O::switch0RelayState, e.switch0RelayState == 1 ? 1 : 0);
    writeU8(block, O::switch1RelayState, e.switch1RelayState == 1 ? 1 : 0);
    writeU8(block, O::switch0Mode, e.switch0Mode == 1 ? 1 : 0);
    writeU8(block, O::switch1Mode, e.switch1Mode == 1 ? 1 : 0);
    writeU8(block, O::tickInterval, e.tickInterval);
    // These last checks come after every plain field is written, so a failure here still leaves
    // the whole earlier record in block.
    if (!ip(e.eth1Mask, O::eth1Mask))
        return C::Eth1Mask;
    if (!ip(e.eth0Gateway, O::eth0Gateway))
        return C::Eth0Gateway;
    if (!ip(e.eth1Gateway, O::eth1Gateway))
        return C::Eth1Gateway;
    writeText(block, O::switch2SmsText, kSmsTextWidth, e.switch2SmsText);
    if (!mac(e.eth1Mac, O::eth1Mac))
        return C::Eth1Mac;
    return C::Passed;
}

void ConfigRecordBuffer::load(const unsigned char* record)
{
    // record must have 1024 readable bytes, well beyond the 261-byte record; the copy fills the
    // first half of the 2048-byte buffer.
    std::memcpy(m_bytes.data(), record, kConfigCopySize);
}

ConfigRecord ConfigRecordBuffer::read() const
{
    return readConfigRecord(m_bytes.data());
}

ConfigCheck ConfigRecordBuffer::pack(const ConfigEntries& entries, const QString& password,
                                     quint8 snmpModeRead)
{
    // This clear, beyond packConfigRecord's own 298-byte clear, also wipes the loaded bytes past
    // the block up to 2048.
    m_bytes.fill(0);
    const ConfigCheck result = packConfigRecord(entries, password, snmpModeRead, m_bytes.data());
    // The length is set only here and only to the 298-byte constant, so it is always either 0 or
    // 298.
    if (result == ConfigCheck::Passed)
        m_blockLength = kConfigBlockSize;
    return result;
}

int ConfigRecordBuffer::copyBlock(unsigned char* out) const
{
    if (m_blockLength > 0)
        std::memcpy(out, m_bytes.data(), static_cast<size_t>(m_blockLength));
    return m_blockLength;
}
