// The configuration record codec: reading a unit's record, packing the
// editor's entries back into the block, and the conversions it uses.
#include "core/configrecord.h"

#include "configsample.h"

#include <QtTest>

namespace
{

using configsample::put;
using configsample::putText;

// This is the full sample record from configsample, whose field offsets the rows below refer to.
QByteArray sampleRecord()
{
    return configsample::record();
}

// The password field that a pack writes for the password "abcd".
void putPackedPassword(QByteArray& r)
{
    // withPassword zeroes bytes 151 to 180 and then writes the eight Base64 characters at 151.
    r = configsample::withPassword(r, "YWJjZA==");
}

const unsigned char* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// A failed check is only logged, and the block is still returned, so a row compares whatever the
// pack wrote before it stopped.
QByteArray packed(const ConfigEntries& e, quint8 snmpModeRead = 0, const QString& password = "abcd")
{
    // The block starts zeroed, so untouched bytes read 0 here, unlike the 0xAA fill that roundTrip
    // uses.
    QByteArray block(kConfigBlockSize, '\0');
    const ConfigCheck result =
        packConfigRecord(e, password, snmpModeRead, reinterpret_cast<unsigned char*>(block.data()));
    if (result != ConfigCheck::Passed)
        qWarning() << "pack stopped at check" << int(result);
    return block;
}

// Decodes the sample and turns it into what the editor would show, as the starting point that the
// tests then edit.
ConfigEntries sampleEntries()
{
    return entriesForRecord(readConfigRecord(bytesOf(sampleRecord())));
}

} // namespace

// Each slot with a _data partner runs once per row that the partner adds with newRow.
class TestConfigRecord : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void readsEveryField();
    void roundTrip_data();
    void roundTrip();
    void choicesShown_data();
    void choicesShown();
    void textsPacked_data();
    void textsPacked();
    void hexText_data();
    void hexText();
    void passwordField_data();
    void passwordField();
    void checks_data();
    void checks();
    void failedPackKeepsEarlierFields();
    void recordBuffer();
};

void TestConfigRecord::readsEveryField()
{
    const ConfigEntries e = sampleEntries();
    // Bytes 0 to 3, which are 192, 168, 1 and 20, appear as the dotted text.
    QCOMPARE(e.eth0Ip, QString("192.168.1.20"));
    QCOMPARE(e.eth0Mask, QString("255.255.255.0"));
    QCOMPARE(e.eth1Ip, QString("10.0.0.20"));
    // The six MAC bytes at 12 become twelve upper-case hex digits without separators.
    QCOMPARE(e.loginMac, QString("001122334455"));
    QCOMPARE(e.loginIp, QString("192.168.1.2"));
    QCOMPARE(e.eth0Mac, QString("02ABCDEF0123"));
    QCOMPARE(e.relay0Sms1, QString("123456789"));
    // Bytes 38 to 47 are all zero in the sample, so the second SMS number reads empty.
    QCOMPARE(e.relay0Sms2, QString());
    QCOMPARE(e.relay0Ring1, QString("987654321"));
    QCOMPARE(e.relay1Sms1, QString("111111111"));
    QCOMPARE(e.relay1Sms2, QString("222222222"));
    QCOMPARE(e.relay1Ring1, QString("333333333"));
    QCOMPARE(e.relay1Ring2, QString());
    QCOMPARE(e.switch1SmsText, QString("Relay 0 is off"));
    QCOMPARE(e.dev0PingEnabled, true);
    QCOMPARE(e.dev0Ip, QString("10.0.0.1"));
    QCOMPARE(e.dev0SynEnabled, false);
    // The two port bytes are big-endian: 0x00 0x50 gives 80, and 0x01 0xBB at 142 gives 443.
    QCOMPARE(e.dev0TcpPort, 80);
    QCOMPARE(e.dev1PingEnabled, false);
    QCOMPARE(e.dev1Ip, QString("10.0.0.2"));
    QCOMPARE(e.dev1SynEnabled, true);
    QCOMPARE(e.dev1TcpPort, 443);
    // From 144, the bytes 0x00 0x0A give an interval of 10, followed by the single bytes 3, 4, 1,
    // 2 and 3.
    QCOMPARE(e.pingInterval, 10);
    QCOMPARE(e.nonRepliesForSwitch, 3);
    QCOMPARE(e.pingCount, 4);
    QCOMPARE(e.ethernetType, 1);
    QCOMPARE(e.relay0OffCondition, 2);
    QCOMPARE(e.relay1OffCondition, 3);
    QCOMPARE(e.stationName, QString("Station"));
    QCOMPARE(e.snmpMode, 1);
    QCOMPARE(e.snmpPassword, QString("public"));
    // From 208, 0x00 0x3C gives 60, then 1, 1 and 1, then 0x05A0 gives 1440, 0, and 0x001E gives
    // 30.
    QCOMPARE(e.testInterval, 60);
    QCOMPARE(e.testMode, 1);
    QCOMPARE(e.enableMainReset, true);
    QCOMPARE(e.autoRestart0Enabled, true);
    QCOMPARE(e.autoRestart0Interval, 1440);
    QCOMPARE(e.autoRestart1Enabled, false);
    QCOMPARE(e.autoRestart1Interval, 30);
    // From 218 the bytes are 1, 0, 0, 1 and 5: two relay states, two switch modes and the tick
    // interval.
    QCOMPARE(e.switch0RelayState, 1);
    QCOMPARE(e.switch1RelayState, 0);
    QCOMPARE(e.switch0Mode, 0);
    QCOMPARE(e.switch1Mode, 1);
    QCOMPARE(e.tickInterval, 5);
    // The twelve bytes at 223 give three addresses in turn: eth1's mask and the two gateways.
    QCOMPARE(e.eth1Mask, QString("255.255.0.0"));
    QCOMPARE(e.eth0Gateway, QString("192.168.1.1"));
    QCOMPARE(e.eth1Gateway, QString("10.0.0.254"));
    QCOMPARE(e.switch2SmsText, QString("Relay 1 is off"));
    // The six bytes at 255 end in 0x2A, so the MAC reads as zeros followed by 2A.
    QCOMPARE(e.eth1Mac, QString("00000000002A"));
}

// Decoding a record and packing what the editor shows gives the record back,
// but for the password field (the editor's password) and the values that no
// widget state stands for.
void TestConfigRecord::roundTrip_data()
{
    // Each row gives a record and the exact record bytes that the pack must write back for it.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray sample = sampleRecord();
    auto expect = [](QByteArray r) {
        putPackedPassword(r);
        return r;
    };

    // The plain sample comes back unchanged except for its password field.
    QTest::newRow("sample") << sample << expect(sample);

    // Each text fills its whole field with no terminating zero: 10 at 28, 20 at 108, 15 at 181 and
    // 20 at 235.
    QByteArray full = sample;
    putText(full, 28, "0123456789");
    putText(full, 108, "ABCDEFGHIJKLMNOPQRST");
    putText(full, 181, "FifteenCharName");
    putText(full, 235, "abcdefghijklmnopqrst");
    QTest::newRow("full-width texts") << full << expect(full);

    // Two-byte fields set to 0xFFFF (65535) and one-byte fields set to 255 must survive the round
    // trip.
    QByteArray maxima = sample;
    for (int offset : {134, 142, 144, 208, 213, 216})
        put(maxima, offset, {0xFF, 0xFF});
    for (int offset : {146, 147, 222})
        put(maxima, offset, {0xFF});
    QTest::newRow("maximum values") << maxima << expect(maxima);

    // Flags above 1 come back as 0. Choices with no widget item come back as the byte values that
    // the expected record sets.
    QByteArray odd = sample;
    put(odd, 128, {2}); // a flag of 2
    put(odd, 141, {7});
    put(odd, 211, {255});
    put(odd, 148, {5}); // ethernet type 5
    put(odd, 149, {7}); // off-condition 7
    put(odd, 150, {4});
    // Byte 196 has no change in the expected record, because roundTrip hands decoded.snmpMode to
    // the pack.
    put(odd, 196, {9});    // snmp mode 9
    put(odd, 210, {3});    // test mode 3
    put(odd, 218, {2, 9}); // relay states
    put(odd, 220, {2, 3}); // switch modes
    QByteArray oddExpected = expect(odd);
    put(oddExpected, 128, {0});
    put(oddExpected, 141, {0});
    put(oddExpected, 211, {0});
    put(oddExpected, 148, {1});
    put(oddExpected, 149, {0});
    put(oddExpected, 150, {0});
    put(oddExpected, 210, {0});
    put(oddExpected, 218, {0, 0});
    put(oddExpected, 220, {0, 0});
    QTest::newRow("values without a widget state") << odd << oddExpected;

    // A length byte of 200 over ten text bytes comes back as 10.
    QByteArray longSnmp = sample;
    put(longSnmp, 197, {200});
    putText(longSnmp, 198, "0123456789");
    QByteArray longSnmpExpected = expect(longSnmp);
    put(longSnmpExpected, 197, {10});
    QTest::newRow("snmp length above 10") << longSnmp << longSnmpExpected;

    // A length of 3 keeps "abc" and drops the seven bytes after it.
    QByteArray shortSnmp = sample;
    put(shortSnmp, 197, {3});
    putText(shortSnmp, 198, "abcdefghij");
    QByteArray shortSnmpExpected = expect(shortSnmp);
    putText(shortSnmpExpected, 198, QByteArray(10, '\0'));
    putText(shortSnmpExpected, 198, "abc");
    QTest::newRow("snmp length shorter than its bytes") << shortSnmp << shortSnmpExpected;

    // A zero byte ends the text, so "ab" is kept and the bytes after the zero come back as zeros.
    QByteArray stray = sample;
    putText(stray, 28,
            QByteArray("ab\0"
                       "4567890",
                       10));
    // A nine-digit second number at 38 gives relay 0 a valid SMS number while the first field
    // reads "ab".
    putText(stray, 38, "123456789");
    QByteArray strayExpected = expect(stray);
    putText(strayExpected, 28, QByteArray(10, '\0'));
    putText(strayExpected, 28, "ab");
    QTest::newRow("bytes after a text's end") << stray << strayExpected;
}

void TestConfigRecord::roundTrip()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    const ConfigRecord decoded = readConfigRecord(bytesOf(record));
    // Filling with 0xAA shows any byte that the pack leaves unwritten.
    QByteArray block(kConfigBlockSize, '\xAA');
    const ConfigCheck result = packConfigRecord(entriesForRecord(decoded), "abcd", decoded.snmpMode,
                                                reinterpret_cast<unsigned char*>(block.data()));
    QCOMPARE(result, ConfigCheck::Passed);
    // Comparing hex text with spaces shows which byte differs when a row fails.
    QCOMPARE(block.left(kConfigRecordSize).toHex(' '), expected.toHex(' '));
    // Past the record, every byte of the block must be zero.
    QCOMPARE(block.mid(kConfigRecordSize), QByteArray(kConfigBlockSize - kConfigRecordSize, '\0'));
}

// Each row writes one byte at an offset and names the widget index that the editor should show for
// it. kNoChoice marks a value with no item.
void TestConfigRecord::choicesShown_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");

    // clang-format off
    QTest::newRow("ethernet type 0") << 148 << 0 << 0;
    QTest::newRow("ethernet type 1") << 148 << 1 << 1;
    QTest::newRow("ethernet type 2: none") << 148 << 2 << kNoChoice;
    QTest::newRow("off-condition 3") << 149 << 3 << 3;
    QTest::newRow("off-condition 4: none") << 149 << 4 << kNoChoice;
    QTest::newRow("snmp 2") << 196 << 2 << 2;
    QTest::newRow("snmp 3: none") << 196 << 3 << kNoChoice;
    // Test mode 7 still shows index 0, and so do the relay state 2 and switch mode 255 rows below.
    QTest::newRow("test mode 7: exists") << 210 << 7 << 0;
    QTest::newRow("relay state 2: ON") << 219 << 2 << 0;
    QTest::newRow("switch mode 255: ethernet") << 221 << 255 << 0;
    // clang-format on
}

void TestConfigRecord::choicesShown()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, shown);
    QByteArray r = sampleRecord();
    // put casts to char, so 255 is stored as the byte 0xFF.
    put(r, offset, {value});
    const ConfigEntries e = entriesForRecord(readConfigRecord(bytesOf(r)));
    // The offsets map to the entries they fill, so one comparison checks whichever field the row
    // changed.
    const QMap<int, int> byOffset{{148, e.ethernetType}, {149, e.relay0OffCondition}, {196, e.snmpMode},
                                  {210, e.testMode},     {219, e.switch1RelayState},  {221, e.switch1Mode}};
    QCOMPARE(byOffset.value(offset), shown);
}

void TestConfigRecord::textsPacked_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // clang-format off
    QTest::newRow("phone of 9") << "relay0Sms1" << "123456789" << 28 << QByteArray("123456789\0", 10);
    QTest::newRow("empty phone") << "relay0Sms2" << "" << 38 << QByteArray(10, '\0');
    QTest::newRow("phone that is no number") << "relay0Sms2" << "abc" << 38 << QByteArray("abc\0\0\0\0\0\0\0", 10);
    QTest::newRow("station name of 14") << "stationName" << "ABCDEFGHIJKLMN" << 181 << QByteArray("ABCDEFGHIJKLMN\0", 15);
    // Sixteen characters are cut to the field's 15, leaving no room for a terminator.
    QTest::newRow("station name of 16") << "stationName" << "ABCDEFGHIJKLMNOP" << 181 << QByteArray("ABCDEFGHIJKLMNO", 15);
    QTest::newRow("sms text of 19") << "switch1SmsText" << "0123456789012345678" << 108 << QByteArray("0123456789012345678\0", 20);
    // A character above 0xFF is written as a zero byte, so the euro sign between "a" and "b"
    // becomes 0.
    QTest::newRow("character above 0xFF") << "switch2SmsText" << QString("a\u20ACb") << 235 << QByteArray("a\0b", 3) + QByteArray(17, '\0');
    // Characters up to 0xFF are written as their Latin-1 bytes, so é is stored as 0xE9.
    QTest::newRow("latin-1 character") << "stationName" << QString("\u00E9t\u00E9") << 181 << QByteArray("\xE9t\xE9", 3) + QByteArray(12, '\0');
    // The SNMP field is a length byte followed by the text, and eleven characters are held to ten.
    QTest::newRow("snmp password of 10") << "snmpPassword" << "0123456789" << 197 << QByteArray("\x0A" "0123456789", 11);
    QTest::newRow("snmp password of 11") << "snmpPassword" << "0123456789X" << 197 << QByteArray("\x0A" "0123456789", 11);
    // Short hex text is right-aligned into the six MAC bytes, with leading zero bytes.
    QTest::newRow("MAC 1A") << "eth0Mac" << "1A" << 22 << QByteArray("\0\0\0\0\0\x1A", 6);
    QTest::newRow("address with blanks and zeros") << "eth0Ip" << " 192.168.001.010" << 0 << QByteArray("\xC0\xA8\x01\x0A", 4);
    // clang-format on
}

void TestConfigRecord::textsPacked()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    ConfigEntries e = sampleEntries();
    const QMap<QString, QString*> fields{{"relay0Sms1", &e.relay0Sms1},
                                         {"relay0Sms2", &e.relay0Sms2},
                                         {"stationName", &e.stationName},
                                         {"switch1SmsText", &e.switch1SmsText},
                                         {"switch2SmsText", &e.switch2SmsText},
                                         {"snmpPassword", &e.snmpPassword},
                                         {"eth0Mac", &e.eth0Mac},
                                         {"eth0Ip", &e.eth0Ip}};
    *fields.value(field) = text;
    // Only the field's own bytes are compared, so other fields of the pack do not affect the row.
    QCOMPARE(packed(e).mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestConfigRecord::hexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("mac");
    QTest::addColumn<QString>("shown");

    // clang-format off
    QTest::newRow("two digits") << "1A" << true << QByteArray("\0\0\0\0\0\x1A", 6) << "00000000001A";
    QTest::newRow("twelve digits") << "0123456789AB" << true << QByteArray("\x01\x23\x45\x67\x89\xAB", 6) << "0123456789AB";
    QTest::newRow("lower case") << "abcdef012345" << true << QByteArray("\xAB\xCD\xEF\x01\x23\x45", 6) << "ABCDEF012345";
    // The text is parsed as a 64-bit value and its low 48 bits are kept, so the leading FEDC is
    // dropped.
    QTest::newRow("sixteen digits keep the low 48 bits") << "FEDCBA9876543210" << true << QByteArray("\xBA\x98\x76\x54\x32\x10", 6) << "BA9876543210";
    QTest::newRow("empty") << "" << false << QByteArray() << "";
    QTest::newRow("not hexadecimal") << "12G4" << false << QByteArray() << "";
    // Seventeen digits do not fit in 64 bits, so the text is rejected.
    QTest::newRow("too large for 64 bits") << "1FFFFFFFFFFFFFFFF" << false << QByteArray() << "";
    // clang-format on
}

void TestConfigRecord::hexText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, mac);
    QFETCH(QString, shown);
    // Filling with 0xEE shows that a rejected text leaves the output bytes untouched.
    unsigned char out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    QCOMPARE(HexTextToBytes(text, out), valid);
    const QByteArray bytes(reinterpret_cast<const char*>(out), 6);
    if (!valid) {
        QCOMPARE(bytes, QByteArray(6, '\xEE'));
        return;
    }
    QCOMPARE(bytes.toHex(), mac.toHex());
    // The bytes read back as twelve upper-case digits, so lower-case or short input is shown in
    // normal form.
    QCOMPARE(macBytesToText(out), shown);
}

void TestConfigRecord::passwordField_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("field");

    // clang-format off
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one character") << "a" << QByteArray("YQ==");
    QTest::newRow("two characters") << "ab" << QByteArray("YWI=");
    QTest::newRow("three characters") << "abc" << QByteArray("YWJj");
    QTest::newRow("fifteen characters") << "ABCDEFGHIJKLMNO" << QByteArray("QUJDREVGR0hJSktMTU5P");
    // The euro sign becomes a zero byte before encoding, so the field encodes the two bytes "a"
    // and 0.
    QTest::newRow("character above 0xFF") << QString("a\u20AC") << QByteArray("YQA=");
    // Longer than any prompt allows: whole groups only, and never past the field.
    QTest::newRow("forty characters") << QString(40, 'x') << QByteArray("eHh4").repeated(7);
    // clang-format on
}

void TestConfigRecord::passwordField()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, field);
    // The 40-byte area has the field zeroed and 0xEE after it. Any write past the field's end
    // would change the last bytes.
    QByteArray area(40, '\xEE');
    std::fill(area.begin(), area.begin() + kConfigPasswordFieldSize, '\0');
    // The return value is the password's length in characters, even when fewer bytes fit, as in
    // the forty-character row.
    QCOMPARE(encodeConfigPassword(password, reinterpret_cast<unsigned char*>(area.data())),
             int(password.size()));
    QCOMPARE(area.left(field.size()), field);
    QCOMPARE(area.mid(field.size(), kConfigPasswordFieldSize - field.size()),
             QByteArray(kConfigPasswordFieldSize - field.size(), '\0'));
    QCOMPARE(area.mid(kConfigPasswordFieldSize), QByteArray(10, '\xEE'));

    // In the block, the field starts at 151 and nothing of it spills into the station name.
    ConfigEntries e = sampleEntries();
    // With the station name cleared, bytes 181 onwards are zero, so any spill from the password
    // field would show there.
    e.stationName.clear();
    const QByteArray block = packed(e, 0, password);
    QCOMPARE(block.mid(151, 30), field + QByteArray(30 - field.size(), '\0'));
    QCOMPARE(block.mid(181, 15), QByteArray(15, '\0'));
}

void TestConfigRecord::checks_data()
{
    // Each edit is written as "field=text" and is applied to the sample before the pack.
    QTest::addColumn<QStringList>("edits"); // field=text pairs
    QTest::addColumn<int>("failed");

    using C = ConfigCheck;
    // clang-format off
    QTest::newRow("no edit") << QStringList() << int(C::Passed);
    // "..." is an address with four empty parts, and it fails the check for its field.
    QTest::newRow("untouched address") << QStringList{"eth0Ip=..."} << int(C::Eth0Ip);
    QTest::newRow("netmask") << QStringList{"eth0Mask=255.255.256.0"} << int(C::Eth0Mask);
    QTest::newRow("eth1 address") << QStringList{"eth1Ip=1.2.3"} << int(C::Eth1Ip);
    QTest::newRow("empty login MAC") << QStringList{"loginMac="} << int(C::LoginMac);
    QTest::newRow("login address") << QStringList{"loginIp=1..2.3"} << int(C::LoginIp);
    QTest::newRow("eth0 MAC") << QStringList{"eth0Mac=XYZ"} << int(C::Eth0Mac);
    // Eight digits fail while the sample's nine pass, so the rule here is about the count of
    // digits.
    QTest::newRow("sms 1 of 8 digits") << QStringList{"relay0Sms1=12345678"} << int(C::Relay0Sms1);
    QTest::newRow("sms 1 of 1 digit") << QStringList{"relay0Sms1=7"} << int(C::Relay0Sms1);
    QTest::newRow("sms 2 of 5 digits") << QStringList{"relay0Sms2=12345"} << int(C::Relay0Sms2);
    QTest::newRow("no sms number") << QStringList{"relay0Sms1="} << int(C::Relay0SmsPair);
    QTest::newRow("letters are no number") << QStringList{"relay0Sms1=abcdefghi", "relay0Sms2=abc"} << int(C::Relay0SmsPair);
    // One valid SMS number of a pair is enough, so an empty first number passes when the second is
    // valid.
    QTest::newRow("second sms number suffices") << QStringList{"relay0Sms1=", "relay0Sms2=123456789"} << int(C::Passed);
    QTest::newRow("ring 1") << QStringList{"relay0Ring1=1234"} << int(C::Relay0Ring1);
    QTest::newRow("ring 2") << QStringList{"relay0Ring2=12"} << int(C::Relay0Ring2);
    QTest::newRow("no ring number") << QStringList{"relay0Ring1=x"} << int(C::Relay0RingPair);
    QTest::newRow("relay 1 sms 1") << QStringList{"relay1Sms1=1"} << int(C::Relay1Sms1);
    QTest::newRow("relay 1 sms 2") << QStringList{"relay1Sms2=1"} << int(C::Relay1Sms2);
    QTest::newRow("relay 1 no sms") << QStringList{"relay1Sms1=", "relay1Sms2="} << int(C::Relay1SmsPair);
    QTest::newRow("relay 1 ring 1") << QStringList{"relay1Ring1=1"} << int(C::Relay1Ring1);
    QTest::newRow("relay 1 ring 2") << QStringList{"relay1Ring2=1"} << int(C::Relay1Ring2);
    QTest::newRow("relay 1 no ring") << QStringList{"relay1Ring1="} << int(C::Relay1RingPair);
    QTest::newRow("watch target 0") << QStringList{"dev0Ip=..."} << int(C::Dev0Ip);
    QTest::newRow("watch target 1") << QStringList{"dev1Ip=..."} << int(C::Dev1Ip);
    QTest::newRow("eth1 netmask") << QStringList{"eth1Mask=..."} << int(C::Eth1Mask);
    QTest::newRow("eth0 gateway") << QStringList{"eth0Gateway=..."} << int(C::Eth0Gateway);
    QTest::newRow("eth1 gateway") << QStringList{"eth1Gateway=..."} << int(C::Eth1Gateway);
    QTest::newRow("eth1 MAC") << QStringList{"eth1Mac="} << int(C::Eth1Mac);
    // With several bad fields, the result names the first in record order. Relay 1's ring field at
    // 88 comes before 129, 223 and 255.
    QTest::newRow("first in record order wins") << QStringList{"eth1Mac=", "eth1Mask=...", "dev0Ip=...", "relay1Ring1=1"} << int(C::Relay1Ring1);
    // The mask at 223 is checked after the second watch target at 137, so the target is the one
    // reported.
    QTest::newRow("eth1 netmask after the watch targets") << QStringList{"eth1Mask=...", "dev1Ip=..."} << int(C::Dev1Ip);
    // clang-format on
}

void TestConfigRecord::checks()
{
    QFETCH(QStringList, edits);
    QFETCH(int, failed);
    ConfigEntries e = sampleEntries();
    const QMap<QString, QString*> fields{
        {"eth0Ip", &e.eth0Ip},           {"eth0Mask", &e.eth0Mask},       {"eth1Ip", &e.eth1Ip},
        {"loginMac", &e.loginMac},       {"loginIp", &e.loginIp},         {"eth0Mac", &e.eth0Mac},
        {"relay0Sms1", &e.relay0Sms1},   {"relay0Sms2", &e.relay0Sms2},   {"relay0Ring1", &e.relay0Ring1},
        {"relay0Ring2", &e.relay0Ring2}, {"relay1Sms1", &e.relay1Sms1},   {"relay1Sms2", &e.relay1Sms2},
        {"relay1Ring1", &e.relay1Ring1}, {"relay1Ring2", &e.relay1Ring2}, {"dev0Ip", &e.dev0Ip},
        {"dev1Ip", &e.dev1Ip},           {"eth1Mask", &e.eth1Mask},       {"eth0Gateway", &e.eth0Gateway},
        {"eth1Gateway", &e.eth1Gateway}, {"eth1Mac", &e.eth1Mac}};
    for (const QString& edit : edits) {
        const int eq = edit.indexOf('=');
        // An edit naming a field that is not in the map fails the row with the edit's text.
        QVERIFY2(fields.contains(edit.left(eq)), qPrintable(edit));
        *fields.value(edit.left(eq)) = edit.mid(eq + 1);
    }
    // The block is left uninitialised because only the pack's result is compared.
    unsigned char block[kConfigBlockSize];
    QCOMPARE(int(packConfigRecord(e, "abcd", 0, block)), failed);
}

void TestConfigRecord::failedPackKeepsEarlierFields()
{
    ConfigEntries e = sampleEntries();
    // A three-digit number at 48 fails the first ring check.
    e.relay0Ring1 = "123";
    QByteArray block(kConfigBlockSize, '\xAA');
    QCOMPARE(packConfigRecord(e, "abcd", 0, reinterpret_cast<unsigned char*>(block.data())),
             ConfigCheck::Relay0Ring1);
    // Everything before the bad field is written, everything after it is zero.
    QCOMPARE(block.left(48), sampleRecord().left(48));
    // The pack zeroes everything from the bad field onwards, including the 0xAA fill.
    QCOMPARE(block.mid(48), QByteArray(kConfigBlockSize - 48, '\0'));
}

void TestConfigRecord::recordBuffer()
{
    ConfigRecordBuffer buffer;
    unsigned char out[kConfigBlockSize];
    std::fill(std::begin(out), std::end(out), 0xEE);

    // Nothing to hand over before a complete pack.
    QCOMPARE(buffer.copyBlock(out), 0);
    QCOMPARE(out[0], 0xEE);

    // The reply is longer than the record, and its extra bytes are 0x77 so that they can be told
    // apart from the block's zeros.
    QByteArray reply = sampleRecord() + QByteArray(kConfigCopySize - kConfigRecordSize, '\x77');
    buffer.load(bytesOf(reply));
    const ConfigRecord record = buffer.read();
    QCOMPARE(record.stationName, QByteArray("Station"));

    ConfigEntries e = entriesForRecord(record);
    e.eth0Ip = "...";
    // A failed pack leaves the block length at 0, so there is nothing for copyBlock to hand over.
    QCOMPARE(buffer.pack(e, "abcd", record.snmpMode), ConfigCheck::Eth0Ip);
    QCOMPARE(buffer.blockLength(), 0);
    QCOMPARE(buffer.copyBlock(out), 0);

    e.eth0Ip = "192.168.1.20";
    QCOMPARE(buffer.pack(e, "abcd", record.snmpMode), ConfigCheck::Passed);
    // After a pack that passes, copyBlock writes the whole block and returns its size.
    QCOMPARE(buffer.copyBlock(out), kConfigBlockSize);
    QByteArray expected = sampleRecord();
    putPackedPassword(expected);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), kConfigRecordSize), expected);
    // Whatever the unit sent after the record, the block ends in 37 zero bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out) + kConfigRecordSize, 37), QByteArray(37, '\0'));

    // A later failed pack keeps the length of the complete one.
    e.eth1Mac.clear();
    // An empty eth1 MAC fails the last check in record order.
    QCOMPARE(buffer.pack(e, "abcd", record.snmpMode), ConfigCheck::Eth1Mac);
    QCOMPARE(buffer.blockLength(), kConfigBlockSize);
}

// QTEST_GUILESS_MAIN runs the tests with a core application only, so no window system is needed.
QTEST_GUILESS_MAIN(TestConfigRecord)
#include "tst_configrecord.moc"
