#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

// A unit's configuration record: 261 bytes of fields at fixed offsets, read
// from byte 3 of the unit's answer to the configuration read and sent back as
// a 298-byte block (the record, then 37 zero bytes).

constexpr int kConfigRecordSize = 261;
constexpr int kConfigBlockSize = 298;
// The editor copies this much of the read reply into its record buffer.
constexpr int kConfigCopySize = 1024;
constexpr int kConfigPasswordFieldSize = 30;

// Where each field starts; the width follows from the next offset.
namespace ConfigOffset
{
constexpr int eth0Ip = 0;
constexpr int eth0Mask = 4;
constexpr int eth1Ip = 8;
constexpr int loginMac = 12;
constexpr int loginIp = 18;
constexpr int eth0Mac = 22;
constexpr int relay0Sms1 = 28;
constexpr int relay0Sms2 = 38;
constexpr int relay0Ring1 = 48;
constexpr int relay0Ring2 = 58;
constexpr int relay1Sms1 = 68;
constexpr int relay1Sms2 = 78;
constexpr int relay1Ring1 = 88;
constexpr int relay1Ring2 = 98;
constexpr int switch1SmsText = 108;
constexpr int dev0PingEnabled = 128;
constexpr int dev0Ip = 129;
constexpr int dev0SynEnabled = 133;
constexpr int dev0TcpPort = 134;
constexpr int dev1PingEnabled = 136;
constexpr int dev1Ip = 137;
constexpr int dev1SynEnabled = 141;
constexpr int dev1TcpPort = 142;
constexpr int pingInterval = 144;
constexpr int nonRepliesForSwitch = 146;
constexpr int pingCount = 147;
constexpr int ethernetType = 148;
constexpr int relay0OffCondition = 149;
constexpr int relay1OffCondition = 150;
constexpr int passwordBase64 = 151;
constexpr int stationName = 181;
constexpr int snmpMode = 196;
constexpr int snmpPasswordLength = 197;
constexpr int snmpPassword = 198;
constexpr int testInterval = 208;
constexpr int testMode = 210;
constexpr int enableMainReset = 211;
constexpr int autoRestart0Enabled = 212;
constexpr int autoRestart0Interval = 213;
constexpr int autoRestart1Enabled = 215;
constexpr int autoRestart1Interval = 216;
constexpr int switch0RelayState = 218;
constexpr int switch1RelayState = 219;
constexpr int switch0Mode = 220;
constexpr int switch1Mode = 221;
constexpr int tickInterval = 222;
constexpr int eth1Mask = 223;
constexpr int eth0Gateway = 227;
constexpr int eth1Gateway = 231;
constexpr int switch2SmsText = 235;
constexpr int eth1Mac = 255;
} // namespace ConfigOffset

constexpr int kPhoneWidth = 10;
constexpr int kSmsTextWidth = 20;
constexpr int kStationNameWidth = 15;
constexpr int kSnmpPasswordWidth = 10;

// The record as the unit sent it, field by field. Texts hold their bytes up
// to the first zero byte (or the whole field). The password field is never
// read: what a unit puts there is its own business.
struct ConfigRecord {
    unsigned char eth0Ip[4] = {};
    unsigned char eth0Mask[4] = {};
    unsigned char eth1Ip[4] = {};
    unsigned char loginMac[6] = {};
    unsigned char loginIp[4] = {};
    unsigned char eth0Mac[6] = {};
    QByteArray relay0Sms1, relay0Sms2, relay0Ring1, relay0Ring2;
    QByteArray relay1Sms1, relay1Sms2, relay1Ring1, relay1Ring2;
    QByteArray switch1SmsText;
    quint8 dev0PingEnabled = 0;
    unsigned char dev0Ip[4] = {};
    quint8 dev0SynEnabled = 0;
    quint16 dev0TcpPort = 0;
    quint8 dev1PingEnabled = 0;
    unsigned char dev1Ip[4] = {};
    quint8 dev1SynEnabled = 0;
    quint16 dev1TcpPort = 0;
    quint16 pingInterval = 0;
    quint8 nonRepliesForSwitch = 0;
    quint8 pingCount = 0;
    quint8 ethernetType = 0;       // 0 Split, 1 Bridge
    quint8 relay0OffCondition = 0; // 0 Eth0, 1 Eth1, 2 Both/AND, 3 Both/OR
    quint8 relay1OffCondition = 0;
    QByteArray stationName;
    quint8 snmpMode = 0; // 0 OFF, 1 read only, 2 read/write
    quint8 snmpPasswordLength = 0;
    QByteArray snmpPassword;
    quint16 testInterval = 0;
    quint8 testMode = 0; // 1: test when the address does not exist
    quint8 enableMainReset = 0;
    quint8 autoRestart0Enabled = 0;
    quint16 autoRestart0Interval = 0;
    quint8 autoRestart1Enabled = 0;
    quint16 autoRestart1Interval = 0;
    quint8 switch0RelayState = 0; // 1 OFF, 0 ON
    quint8 switch1RelayState = 0;
    quint8 switch0Mode = 0; // 1 Tick on start
    quint8 switch1Mode = 0;
    quint8 tickInterval = 0;
    unsigned char eth1Mask[4] = {};
    unsigned char eth0Gateway[4] = {};
    unsigned char eth1Gateway[4] = {};
    QByteArray switch2SmsText;
    unsigned char eth1Mac[6] = {};
};

// Decodes the first 261 bytes at record. Any bytes are accepted.
ConfigRecord readConfigRecord(const unsigned char* record);

// A radio choice with no button checked.
constexpr int kNoChoice = -1;

// The editor's fields as the operator leaves them: line edit texts, check
// box states, spin box values, and for each radio choice the value of the
// checked button (kNoChoice when none is checked).
struct ConfigEntries {
    QString eth0Ip, eth0Mask, eth1Ip, loginMac, loginIp, eth0Mac;
    QString relay0Sms1, relay0Sms2, relay0Ring1, relay0Ring2;
    QString relay1Sms1, relay1Sms2, relay1Ring1, relay1Ring2;
    QString switch1SmsText;
    bool dev0PingEnabled = false;
    QString dev0Ip;
    bool dev0SynEnabled = false;
    int dev0TcpPort = 0;
    bool dev1PingEnabled = false;
    QString dev1Ip;
    bool dev1SynEnabled = false;
    int dev1TcpPort = 0;
    int pingInterval = 0;
    int nonRepliesForSwitch = 0;
    int pingCount = 0;
    int ethernetType = kNoChoice;
    int relay0OffCondition = kNoChoice;
    int relay1OffCondition = kNoChoice;
    QString stationName;
    int snmpMode = kNoChoice;
    QString snmpPassword;
    int testInterval = 0;
    int testMode = kNoChoice;
    bool enableMainReset = false;
    bool autoRestart0Enabled = false;
    int autoRestart0Interval = 0;
    bool autoRestart1Enabled = false;
    int autoRestart1Interval = 0;
    int switch0RelayState = kNoChoice;
    int switch1RelayState = kNoChoice;
    int switch0Mode = kNoChoice;
    int switch1Mode = kNoChoice;
    int tickInterval = 0;
    QString eth1Mask, eth0Gateway, eth1Gateway;
    QString switch2SmsText;
    QString eth1Mac;
};

// What the editor shows for a record: addresses as dotted decimal, MACs as
// twelve upper-case hex digits, texts as Latin-1, flags set only for 1, and
// no button checked for a choice value that has none.
ConfigEntries entriesForRecord(const ConfigRecord& record);

// The checks of a pack, in the order they run; the first that fails stops it.
enum class ConfigCheck {
    Passed = 0,
    Eth0Ip,
    Eth0Mask,
    Eth1Ip,
    LoginMac,
    LoginIp,
    Eth0Mac,
    Relay0Sms1,
    Relay0Sms2,
    Relay0SmsPair,
    Relay0Ring1,
    Relay0Ring2,
    Relay0RingPair,
    Relay1Sms1,
    Relay1Sms2,
    Relay1SmsPair,
    Relay1Ring1,
    Relay1Ring2,
    Relay1RingPair,
    Dev0Ip,
    Dev1Ip,
    Eth1Mask,
    Eth0Gateway,
    Eth1Gateway,
    Eth1Mac,
};

// Zero-fills the 298 bytes of block, then checks and writes the fields in
// record order; the fields before a failing check stay written. snmpModeRead
// is written when no SNMP choice is checked; password goes Base64-encoded
// into the password field. Bytes 261 to 297 stay zero.
ConfigCheck packConfigRecord(const ConfigEntries& entries, const QString& password, quint8 snmpModeRead,
                             unsigned char* block);

// A MAC text as a hexadecimal number (QString::toULongLong, base 16): its
// low 48 bits, most significant byte first. On false mac is left unchanged.
bool HexTextToBytes(const QString& text, unsigned char* mac);

// Six bytes as twelve upper-case hexadecimal digits.
QString macBytesToText(const unsigned char* mac);

// The length a phone field counts with: its text's length when the whole
// text is an unsigned decimal number (QString::toULong), else 0.
int phoneCountedLength(const QString& text);

// Writes the password's Base64 text into the 30-byte password field, never
// past it; returns the password's character count.
int encodeConfigPassword(const QString& password, unsigned char* field);

// The editor's record buffer and block length. The unit's record is loaded
// into it, every pack rewrites it, and the block leaves it only after a
// complete pack.
class ConfigRecordBuffer
{
  public:
    static constexpr int kSize = 2048;

    // Copies the 1024 bytes that follow a read reply's header.
    void load(const unsigned char* record);
    ConfigRecord read() const;
    // Zero-fills the whole buffer and packs into it. A complete pack sets the
    // block length to 298; a failed one leaves the length as it was.
    ConfigCheck pack(const ConfigEntries& entries, const QString& password, quint8 snmpModeRead);
    // Copies the block into out (room for 298 bytes) and returns its length:
    // 0, and nothing copied, before the first complete pack.
    int copyBlock(unsigned char* out) const;

    int blockLength() const { return m_blockLength; }
    const unsigned char* data() const { return m_bytes.data(); }

  private:
    std::array<unsigned char, kSize> m_bytes{};
    int m_blockLength = 0;
};
