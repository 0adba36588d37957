// The unit's factory record, the address and password texts tests compare
// with, and the units file of the kelo-sim executable.

#include "simulator.h"
#include "wire.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cctype>

namespace sim
{

namespace
{

using namespace wire;

// The configuration record is this many bytes, the same length UnitSettings gives its config by
// default.
constexpr int kRecordSize = 261;

// Offsets of the record fields a unit of a units file starts with.
constexpr int kEth0Ip = 0;
constexpr int kEth0Mac = 22;
// The password goes in as Base64 text, cut or zero-padded to this width.
constexpr int kPassword = 151;
constexpr int kPasswordWidth = 30;
constexpr int kStationName = 181;
constexpr int kStationNameWidth = 15;

// Overwrites exactly bytes.size() bytes in place, so the record keeps its length as long as the
// field ends inside it.
void put(QByteArray& record, int offset, const QByteArray& bytes)
{
    record.replace(offset, bytes.size(), bytes);
}

QByteArray ip(const char* dotted)
{
    return bigEndian32(addressValue(QString::fromLatin1(dotted)));
}

// The high byte comes first: 1440 (0x05A0) becomes 05 A0.
QByteArray u16(quint16 value)
{
    QByteArray out(2, '\0');
    out[0] = char(value >> 8);
    out[1] = char(value & 0xFF);
    return out;
}

QByteArray u8(quint8 value)
{
    return QByteArray(1, char(value));
}

// Twelve hexadecimal digits to six bytes.
bool hexBytes(const QString& text, QByteArray* out)
{
    // Checking the length first means fromHex always gets twelve digits and yields six bytes. Any
    // character outside Latin-1 becomes 0, which is not a hex digit, so it is rejected.
    if (text.size() != 12)
        return false;
    for (QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return false;
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}

bool firmwareParts(const QString& text, quint8* parts)
{
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const uint value = fields[i].toUInt(&ok);
        if (!ok || value > 255)
            return false;
        // The parts are written one at a time, so a failure can leave earlier parts changed.
        // readUnitsFile then drops the whole unit.
        parts[i] = quint8(value);
    }
    return true;
}

} // namespace

QByteArray Simulator::defaultConfig()
{
    // The record starts zeroed. Text fields are written without terminators and rely on that zero
    // fill: "public" at 198 fills 198 to 203, and 204 to 207 stay 0.
    QByteArray r(kRecordSize, '\0');
    put(r, kEth0Ip, ip("192.168.1.100"));
    put(r, 4, ip("255.255.255.0"));
    put(r, 8, ip("192.168.2.100"));
    put(r, 18, ip("192.168.1.10")); // login-from address
    put(r, kEth0Mac, QByteArray::fromHex("024b454c4f00"));
    put(r, 28, "600100200"); // relay 0, SMS number 1
    put(r, 108, "Switch 1 is off");
    put(r, 128, u8(1)); // watch target 0 by ping
    put(r, 129, ip("192.168.1.1"));
    put(r, 133, u8(0));
    put(r, 134, u16(80));
    put(r, 136, u8(0));
    put(r, 137, ip("192.168.2.1"));
    put(r, 141, u8(1)); // watch target 1 by TCP SYN
    put(r, 142, u16(443));
    put(r, 144, u16(30)); // ping interval, s
    put(r, 146, u8(3));   // non replies for switch
    put(r, 147, u8(4));   // ping count
    put(r, 148, u8(0));   // Split
    put(r, 149, u8(0));   // relay 0 off on Eth0
    put(r, 150, u8(1));   // relay 1 off on Eth1
    // Four password bytes become eight Base64 characters, well within the 30-byte field.
    put(r, 151, passwordField(QStringLiteral("abcd")));
    put(r, kStationName, "Norvane");
    put(r, 196, u8(1)); // SNMP read only
    put(r, 197, u8(6));
    put(r, 198, "public");
    put(r, 208, u16(60)); // test interval, s
    put(r, 210, u8(0));
    put(r, 211, u8(1)); // reset from the main window
    put(r, 212, u8(0));
    put(r, 213, u16(1440)); // automatic restart 0, min
    put(r, 215, u8(1));
    put(r, 216, u16(720)); // automatic restart 1, min
    put(r, 218, u8(1));    // switch 0 relay OFF
    put(r, 219, u8(0));    // switch 1 relay ON
    put(r, 220, u8(0));
    put(r, 221, u8(1)); // switch 1 ticks on start
    put(r, 222, u8(5)); // tick interval, s
    put(r, 223, ip("255.255.0.0"));
    put(r, 227, ip("192.168.1.1"));
    put(r, 231, ip("192.168.2.1"));
    put(r, 235, "Switch 2 is off");
    put(r, 255, QByteArray::fromHex("024b454c4f01"));
    return r;
}

bool parseAddress(const QString& dotted, quint32* value)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const uint n = part.toUInt();
        if (n > 255)
            return false;
        result = (result << 8) | n;
    }
    *value = result;
    return true;
}

quint32 addressValue(const QString& dotted)
{
    quint32 value = 0;
    return parseAddress(dotted, &value) ? value : 0;
}

QString addressText(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

QByteArray passwordField(const QString& password)
{
    QByteArray bytes;
    bytes.reserve(password.size());
    // A character above 0xFF becomes byte 0, so the encoded length depends only on the character
    // count.
    for (QChar c : password)
        bytes.append(char(c.unicode() <= 0xFF ? c.unicode() : 0));
    return bytes.toBase64();
}

bool readUnitsFile(const QString& path, QList<UnitSettings>* units, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QList<UnitSettings> result;
    int lineNumber = 0;
    // Blank and comment-only lines are skipped but still counted, so the line numbers in messages
    // match the file.
    while (!file.atEnd()) {
        ++lineNumber;
        QString line = QString::fromLatin1(file.readLine());
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        auto bad = [&](const QString& what) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(what);
            return false;
        };
        // Six fields mean there is no password; a seventh is the password.
        if (f.size() < 6 || f.size() > 7)
            return bad(QStringLiteral("expected: address name serial mac firmware events [password]"));
        UnitSettings unit;
        quint32 address = 0;
        if (!parseAddress(f[0], &address))
            return bad(QStringLiteral("bad address \"%1\"").arg(f[0]));
        unit.address = f[0];
        unit.name = f[1].toLatin1();
        if (!hexBytes(f[2], &unit.serial))
            return bad(QStringLiteral("serial must be 12 hexadecimal digits"));
        if (!hexBytes(f[3], &unit.mac))
            return bad(QStringLiteral("MAC must be 12 hexadecimal digits"));
        if (!firmwareParts(f[4], unit.firmware))
            return bad(QStringLiteral("firmware must be x.y.z, each 0 to 255"));
        bool ok = false;
        const uint events = f[5].toUInt(&ok);
        if (!ok || events > 0xFFFF)
            return bad(QStringLiteral("events must be 0 to 65535"));
        unit.events = quint16(events);
        // A missing password is left empty, and the password field below then becomes 30 zero
        // bytes.
        unit.password = f.size() == 7 ? f[6] : QString();
        unit.config = Simulator::defaultConfig();
        // The default record is overwritten with this unit's address, MAC, password and name. A
        // name longer than 15 bytes is cut, so a 20-byte name loses its last five bytes.
        put(unit.config, kEth0Ip, bigEndian32(address));
        put(unit.config, kEth0Mac, unit.mac);
        put(unit.config, kPassword, fitted(passwordField(unit.password), kPasswordWidth));
        put(unit.config, kStationName, fitted(unit.name, kStationNameWidth));
        unit.clock = QByteArray::fromHex("18060106"
                                         "0c0000"); // 2024-06-01, Saturday, 12:00:00
        result.append(unit);
    }
    *units = result;
    return true;
}

} // namespace sim
