// Address texts, the 32-bit forms and the password's Base64 text.
#include "core/base64.h"
#include "core/ipv4.h"

#include <QtTest>

// Each private slot is a Qt Test function; a slot named X_data fills the rows that X then runs
// once each.
class TestEncodings : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void ipText_data();
    void ipText();
    void ipTextFailureLeavesBytes();
    void longAndBytes_data();
    void longAndBytes();
    void base64Group_data();
    void base64Group();
    void passwordText_data();
    void passwordText();
    void passwordTextBounded();
};

void TestEncodings::ipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    // Builds the expected four bytes in text order, first part first, so each row reads like its
    // address text.
    const auto b = [](int a, int b2, int c, int d) {
        const char raw[4] = {char(a), char(b2), char(c), char(d)};
        return QByteArray(raw, 4);
    };
    // "001" and "010" give 1 and 10, so a leading zero does not switch the part to octal.
    QTest::newRow("leading zeros are decimal") << "192.168.001.010" << true << b(192, 168, 1, 10);
    QTest::newRow("plain") << "10.77.0.10" << true << b(10, 77, 0, 10);
    QTest::newRow("extremes") << "0.0.0.0" << true << b(0, 0, 0, 0);
    QTest::newRow("255") << "255.255.255.255" << true << b(255, 255, 255, 255);
    QTest::newRow("256") << "256.1.1.1" << false << QByteArray();
    QTest::newRow("three parts") << "1.2.3" << false << QByteArray();
    QTest::newRow("five parts") << "1.2.3.4.5" << false << QByteArray();
    QTest::newRow("empty part") << "1..2.3" << false << QByteArray();
    QTest::newRow("empty text") << "" << false << QByteArray();
    // Three dots and nothing else make four empty parts, refused like "1..2.3".
    QTest::newRow("untouched mask field") << "..." << false << QByteArray();
    // These two rows expect a part to stop after four characters and the character after them to
    // be dropped, so "0001x2" yields the part 1 and then the part 2, and a last part "0001x" gives
    // 1.
    QTest::newRow("four-character part skips its follower") << "0001x2.3.4" << true << b(1, 2, 3, 4);
    QTest::newRow("last part of four characters") << "1.2.3.0001x" << true << b(1, 2, 3, 1);
    // A blank before or after a part and one leading plus are accepted; a blank inside a part, a
    // second plus or a minus are not.
    QTest::newRow("blank in front") << " 1.2.3.4" << true << b(1, 2, 3, 4);
    QTest::newRow("blanks around parts") << "1 . 2.3 .4 " << true << b(1, 2, 3, 4);
    QTest::newRow("plus sign") << "+1.2.3.4" << true << b(1, 2, 3, 4);
    QTest::newRow("two plus signs") << "++1.2.3.4" << false << QByteArray();
    QTest::newRow("minus") << "-1.2.3.4" << false << QByteArray();
    QTest::newRow("letters") << "a.b.c.d" << false << QByteArray();
    QTest::newRow("inner blank") << "1 2.3.4.5" << false << QByteArray();
    QTest::newRow("last part too large") << "1.2.3.999" << false << QByteArray();
    // 4294967297 is 2^32 + 1, which would come out as 1 if held in 32 bits; the row expects a
    // refusal instead.
    QTest::newRow("huge part does not wrap") << "1.2.3.4294967297" << false << QByteArray();
}

void TestEncodings::ipText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    // Filled with 0xAA so a successful call must overwrite all four bytes; on failure the bytes
    // are not compared here, since ipTextFailureLeavesBytes covers that.
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    QCOMPARE(IPTextToBytes(text, out), ok);
    if (ok)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 4), bytes);
}

void TestEncodings::ipTextFailureLeavesBytes()
{
    unsigned char out[4] = {9, 8, 7, 6};
    // The first three parts convert before the fourth fails.
    QVERIFY(!IPTextToBytes(QStringLiteral("1.2.3.x"), out));
    // Expects the four old bytes, so converted parts must not reach the output until the whole
    // text is accepted.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 4), QByteArray("\x09\x08\x07\x06", 4));
}

void TestEncodings::longAndBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("value");
    // The byte order is big-endian: 00 00 01 00 is 256, the first byte most significant.
    QTest::newRow("256") << QByteArray("\x00\x00\x01\x00", 4) << quint32(256);
    QTest::newRow("first part most significant") << QByteArray("\x0a\x4d\x00\x0a", 4) << quint32(0x0A4D000A);
    QTest::newRow("all ones") << QByteArray("\xff\xff\xff\xff", 4) << quint32(0xFFFFFFFF);
    QTest::newRow("high bit") << QByteArray("\x80\x00\x00\x01", 4) << quint32(0x80000001);
}

void TestEncodings::longAndBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, value);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Each row goes both ways: bytes to value, value back to the same bytes, and the text made
    // from either form must agree.
    QCOMPARE(BytesToIP(in), value);
    unsigned char back[4];
    LongToIP(value, back);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(back), 4), bytes);
    QCOMPARE(ipValueToText(value), ipBytesToText(in));
}

void TestEncodings::base64Group_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("three") << 3 << QByteArray("Man") << QByteArray("TWFu");
    // The input always holds three bytes; count says how many are real, and each missing one
    // becomes "=" padding: two real bytes give one "=", one gives two.
    QTest::newRow("two") << 2 << QByteArray("Ma\0", 3) << QByteArray("TWE=");
    QTest::newRow("one") << 1 << QByteArray("M\0\0", 3) << QByteArray("TQ==");
    QTest::newRow("high bytes") << 3 << QByteArray("\xff\xfe\xfd") << QByteArray("//79");
    // All three input bytes are read: the second shapes character 1 even of
    // a one-byte group, which is why the password text zeroes the rest.
    QTest::newRow("one, stray bytes") << 1 << QByteArray("M\xff\xff") << QByteArray("Tf==");
}

void TestEncodings::base64Group()
{
    QFETCH(int, count);
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // Starting from ones shows that a terminating zero is written at index 4, after the four
    // characters.
    unsigned char result[5] = {1, 1, 1, 1, 1};
    EncodeBase64Group(count, reinterpret_cast<const unsigned char*>(in.constData()), result);
    QCOMPARE(result[4], 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(result), 4), out);
}

void TestEncodings::passwordText_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one") << "a" << QByteArray("YQ==");
    QTest::newRow("two") << "ab" << QByteArray("YWI=");
    QTest::newRow("three") << "abc" << QByteArray("YWJj");
    // Four characters need two groups, 4 * ceil(4 / 3) = 8 output characters, the last group
    // padded with "==".
    QTest::newRow("four") << "abcd" << QByteArray("YWJjZA==");
    QTest::newRow("fifteen") << "abcdefghijklmno" << QByteArray("YWJjZGVmZ2hpamtsbW5v");
    // Characters up to 0xFF go in as their Latin-1 byte; the euro sign U+20AC in the next row goes
    // in as byte 0, so "€a" encodes the bytes 00 61.
    QTest::newRow("latin-1") << QString::fromLatin1("\xe9\xff") << QByteArray("6f8=");
    QTest::newRow("above 0xFF is byte 0") << QString(QChar(0x20AC)) + "a" << QByteArray("AGE=");
}

void TestEncodings::passwordText()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, text);
    unsigned char code[64];
    // Prefilled with 0x5A so the check after the text shows nothing, terminator included, is
    // written past the returned length.
    std::fill(std::begin(code), std::end(code), 0x5A);
    const int n = encodePasswordBase64(password, code, 64);
    QCOMPARE(n, text.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(code), n), text);
    QCOMPARE(code[n], 0x5A); // no terminator written
}

void TestEncodings::passwordTextBounded()
{
    // Whatever the length, the text stays inside the room given.
    unsigned char code[30 + 1];
    code[30] = 0x77;
    // 100 characters would need 136 characters of text; with room for 30 only seven whole groups
    // fit, 7 * 4 = 28, and the byte at index 30 must keep its 0x77.
    const int n = encodePasswordBase64(QString(100, QChar(u'x')), code, 30);
    QCOMPARE(n, 28);
    QCOMPARE(code[30], 0x77);
}

QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
