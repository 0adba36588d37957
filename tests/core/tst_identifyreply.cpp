/*
 * Checks how an identify reply datagram is decoded into address, serial, name, event count,
 * firmware version and MAC, and how its three leading bytes are recognised. The helper reply
 * builds a 42-byte datagram with known fields and cuts it to a given length, so rows can show
 * which fields are read and which fall back to zeros when the datagram ends early. decode takes a
 * pointer and a length; one test hands it a heap block of exactly 20 bytes so a memory sanitizer
 * would report any read beyond it.
 */
#include "core/identifyreply.h"

#include <QByteArray>
#include <QtTest>

namespace
{

// A value of the current test row, inline in an expression.
template <typename T> T fetched(const char* column)
{
    // Looks up the current row's value by column name and type id, for use inside an expression
    // where a QFETCH variable would not fit; T must be the column's declared type.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

QByteArray reply(const QByteArray& name, int length)
{
    // Layout built here: byte 0 is 73, bytes 3 to 6 the address, 7 to 12 the serial, 13 to 27 a
    // 15-byte name, 28 and 29 the events, 30 to 32 the firmware and 33 to 38 the MAC; bytes 1, 2
    // and 39 to 41 stay zero.
    QByteArray r(42, '\0');
    r[0] = 73;
    const char address[] = {10, 77, 0, 12};
    r.replace(3, 4, address, 4);
    const char serial[] = {0x00, 0x0a, char(0xff), 0x12, char(0xab), 0x05};
    r.replace(7, 6, serial, 6);
    // Copies at most 15 name bytes; a shorter name leaves NULs after it, a longer one is cut, as
    // in the 16-character row.
    r.replace(13, qMin<int>(name.size(), 15), name.left(15));
    // 0x12 0x34 read most significant first is 4660, the events text the rows expect.
    r[28] = char(0x12);
    r[29] = char(0x34);
    r[30] = 2;
    r[31] = 10;
    r[32] = char(255);
    const char mac[] = {2, 0, 0, 0, 0, 7};
    r.replace(33, 6, mac, 6);
    // Cutting the finished reply models a datagram that ends early.
    return r.left(length);
}

} // namespace

class TestIdentifyReply : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void decode_data();
    void decode();
    void readsNothingPastTheDatagram();
    void identifyHeader_data();
    void identifyHeader();
};

void TestIdentifyReply::decode_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("identify");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QByteArray>("mac");

    const QByteArray mac("\x02\x00\x00\x00\x00\x07", 6);
    const QByteArray noMac(6, '\0');
    QTest::newRow("whole reply") << reply("Gate", 42) << true << "10.77.0.12"
                                 << "000AFF12AB05"
                                 << "Gate"
                                 << "4660"
                                 << "2.10.255" << mac;
    QTest::newRow("name of 15 bytes, no NUL") << reply("ABCDEFGHIJKLMNOP", 42) << true << "10.77.0.12"
                                              << "000AFF12AB05"
                                              << "ABCDEFGHIJKLMNO"
                                              << "4660"
                                              << "2.10.255" << mac;
    QTest::newRow("NUL ends the name early") << reply(QByteArray("AB\0CD", 5), 42) << true << "10.77.0.12"
                                             << "000AFF12AB05"
                                             << "AB"
                                             << "4660"
                                             << "2.10.255" << mac;
    QTest::newRow("Latin-1 name") << reply("Z\xe9na", 42) << true << "10.77.0.12"
                                  << "000AFF12AB05" << QString::fromLatin1("Z\xe9na") << "4660"
                                  << "2.10.255" << mac;
    // At 30 bytes the events are still inside, but firmware at 30 and MAC at 33 are not, so both
    // read as zeros.
    QTest::newRow("30 bytes: firmware and MAC read as zeros") << reply("Gate", 30) << true << "10.77.0.12"
                                                              << "000AFF12AB05"
                                                              << "Gate"
                                                              << "4660"
                                                              << "0.0.0" << noMac;
    // At 17 bytes only name bytes 13 to 16, "Gate", are present, and every later field reads as
    // zero.
    QTest::newRow("name cut by the end of the datagram") << reply("Gatekeeper", 17) << true << "10.77.0.12"
                                                         << "000AFF12AB05"
                                                         << "Gate"
                                                         << "0"
                                                         << "0.0.0" << noMac;
    // Three bytes are enough to count as an identify reply even with no field present.
    QTest::newRow("header only") << reply("Gate", 3) << true << "0.0.0.0"
                                 << "000000000000"
                                 << ""
                                 << "0"
                                 << "0.0.0" << noMac;
    QTest::newRow("empty datagram") << QByteArray() << false << "0.0.0.0"
                                    << "000000000000"
                                    << ""
                                    << "0"
                                    << "0.0.0" << noMac;
}

void TestIdentifyReply::decode()
{
    QFETCH(QByteArray, datagram);
    const IdentifyReply r =
        IdentifyReply::decode(reinterpret_cast<const unsigned char*>(datagram.constData()), datagram.size());
    QCOMPARE(r.isIdentify, fetched<bool>("identify"));
    QCOMPARE(r.addressText(), fetched<QString>("address"));
    QCOMPARE(r.serialText(), fetched<QString>("serial"));
    QCOMPARE(r.name, fetched<QString>("name"));
    QCOMPARE(r.eventsText(), fetched<QString>("events"));
    QCOMPARE(r.firmwareText(), fetched<QString>("firmware"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.mac), 6), fetched<QByteArray>("mac"));
}

void TestIdentifyReply::readsNothingPastTheDatagram()
{
    // A heap block of exactly the datagram's size: the sanitizer catches a
    // read beyond it.
    const QByteArray source = reply("Gate", 20);
    // A block of exactly 20 bytes gives the sanitizer an exact edge; the result is read after
    // delete[], so it must not point into the block.
    auto* exact = new unsigned char[20];
    memcpy(exact, source.constData(), 20);
    const IdentifyReply r = IdentifyReply::decode(exact, 20);
    delete[] exact;
    QCOMPARE(r.name, QStringLiteral("Gate"));
    QCOMPARE(r.firmwareText(), QStringLiteral("0.0.0"));
}

void TestIdentifyReply::identifyHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("identify");
    // Only 73 0 0 counts; a third byte of 2, a second byte of 1 or a first byte other than 73 does
    // not.
    QTest::newRow("73 0 0") << QByteArray("I\0\0", 3) << true;
    QTest::newRow("73 0 2") << QByteArray("I\0\2", 3) << false;
    QTest::newRow("73 1 0") << QByteArray("I\1\0", 3) << false;
    QTest::newRow("1 0 2") << QByteArray("\1\0\2", 3) << false;
}

void TestIdentifyReply::identifyHeader()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(isIdentifyReply(reinterpret_cast<const unsigned char*>(bytes.constData())),
             fetched<bool>("identify"));
}

QTEST_GUILESS_MAIN(TestIdentifyReply)
#include "tst_identifyreply.moc"
