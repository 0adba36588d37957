// Every request the program sends, byte for byte and by its length, and how
// each kind of reply reads.
#include "core/firmwareimage.h"
#include "core/requests.h"
#include "firmwarefiles.h"
#include "testfiles.h"

#include <QtTest>

namespace
{

// The request's 2048 bytes: expected from byte 0 on, zeros after it.
QByteArray wire(const QByteArray& start)
{
    QByteArray all(Protocol::kBufferSize, '\0');
    // The replace writes exactly start.size() bytes at position 0, so the array keeps its
    // kBufferSize length whenever start fits inside it.
    all.replace(0, start.size(), start);
    return all;
}

// Copies the full kBufferSize bytes whatever request.length says, so the zero tail is compared
// too; builders() checks the length on its own.
QByteArray bytesOf(const Request& request)
{
    return QByteArray(reinterpret_cast<const char*>(request.data()), Protocol::kBufferSize);
}

// The 30-byte password field with the text in front.
QByteArray field(const QByteArray& text)
{
    // left(30) cuts a longer text to the field: the 32-byte Base64 of 24 'x' keeps its first 30
    // bytes, while the 8 bytes of "YWJjZA==" get 22 zeros appended.
    QByteArray f = text.left(30);
    f.append(QByteArray(30 - f.size(), '\0'));
    return f;
}

// Byte i is 1 + i % 250, so the values run 1 to 250 and start over at byte 250. No byte is zero,
// so a block cannot pass for the zero padding around it.
QByteArray counting(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(1 + i % 250);
    return b;
}

// The pointer is only valid while b lives unchanged, so each caller uses it within the same
// expression as the array.
const unsigned char* raw(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

} // namespace

class TestRequests : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void builders_data();
    void builders();
    void firmwareRequestsAreTheImagesOwn();
    void outcome_data();
    void outcome();
    void dataCode_data();
    void dataCode();
    void staleAcceptances_data();
    void staleAcceptances();
};

void TestRequests::builders_data()
{
    // Each row pairs a built request with its whole expected buffer and the length it reports,
    // which can be shorter than the buffer.
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("length");

    const QString pw = QStringLiteral("abcd");
    // The Base64 text of pw, with its "==" padding.
    const QByteArray code("YWJjZA==");
    // 24 characters make 32 of Base64: more than the 30-byte field holds.
    const QString longPw(24, QLatin1Char('x'));
    const QByteArray longCode = QByteArray(24, 'x').toBase64();
    // Seven bytes that the clock write must carry unchanged right after the 30-byte password
    // field.
    const QByteArray record("\x07\xE8\x05\x11\x0C\x22\x38", 7);
    // 298 bytes make a write of 3 + 30 + 298 + 9 = 340 bytes.
    const QByteArray block = counting(298);
    // A block as long as the whole buffer, used to overflow a configuration write.
    const QByteArray huge = counting(Protocol::kBufferSize);

    // Both identify forms send the same three bytes; only the length differs, 959 by default and
    // 956 with kProbeLength.
    QTest::newRow("identify") << Requests::identify() << wire(QByteArray("I\0\0", 3)) << 959;
    QTest::newRow("identify probe") << Requests::identify(Protocol::kProbeLength)
                                    << wire(QByteArray("I\0\0", 3)) << 956;
    // RestoreDefaults sends the Base64 text only up to its '=' padding, so "YWJjZA==" goes out as
    // "YWJjZA"; "abc" encodes as "YWJj" with no padding and is sent whole.
    QTest::newRow("defaults stop at the padding") << Requests::unitCommand(UnitCommand::RestoreDefaults, pw)
                                                  << wire(QByteArray("\x01\x00\x08", 3) + "YWJjZA") << 959;
    QTest::newRow("defaults without padding")
        << Requests::unitCommand(UnitCommand::RestoreDefaults, QStringLiteral("abc"))
        << wire(QByteArray("\x01\x00\x08", 3) + "YWJj") << 959;
    // The reset commands keep the whole text; the 32-byte long code is sent in full here, not cut
    // at 30.
    QTest::newRow("reset 0 carries the whole text") << Requests::unitCommand(UnitCommand::ResetSwitch0, pw)
                                                    << wire(QByteArray("\x01\x00\x0A", 3) + code) << 959;
    QTest::newRow("reset 1 with a long password") << Requests::unitCommand(UnitCommand::ResetSwitch1, longPw)
                                                  << wire(QByteArray("\x01\x00\x0B", 3) + longCode) << 959;
    QTest::newRow("reset without a password") << Requests::unitCommand(UnitCommand::ResetSwitch0, QString())
                                              << wire(QByteArray("\x01\x00\x0A", 3)) << 959;
    // Reads send 962 bytes, unit commands 959.
    QTest::newRow("configuration read")
        << Requests::readConfiguration(pw) << wire(QByteArray("\x01\x00\x01", 3) + code) << 962;
    QTest::newRow("configuration read cuts a long password at the field")
        << Requests::readConfiguration(longPw) << wire(QByteArray("\x01\x00\x01", 3) + longCode.left(30))
        << 962;
    QTest::newRow("clock read") << Requests::readClock(pw) << wire(QByteArray("\x01\x00\x06", 3) + code)
                                << 962;
    // field() pads the password to 30 bytes, so the record starts at byte 33.
    QTest::newRow("clock write") << Requests::writeClock(pw, raw(record))
                                 << wire(QByteArray("\x01\x00\x07", 3) + field(code) + record) << 962;
    QTest::newRow("configuration write") << Requests::writeConfiguration(pw, raw(block), block.size())
                                         << wire(QByteArray("\x01\x00\x09", 3) + field(code) + block) << 340;
    // A negative size sends no block: the length is 3 + 30 + 9 = 42 and the buffer holds only the
    // header and the password.
    QTest::newRow("configuration write of no block") << Requests::writeConfiguration(pw, raw(block), -5)
                                                     << wire(QByteArray("\x01\x00\x09", 3) + code) << 42;
    // The block leaves room for the 9 zero bytes the write ends with.
    QTest::newRow("configuration write of a block too long for a request")
        << Requests::writeConfiguration(longPw, raw(huge), 5000)
        << wire(QByteArray("\x01\x00\x09", 3) + field(longCode) + huge.left(2048 - 42)) << 2048;
    // The four address bytes follow the three-byte header directly, with no password field.
    QTest::newRow("address change") << Requests::changeAddress(raw(QByteArray("\x0A\x4D\x00\x0B", 4)))
                                    << wire(QByteArray("\x03\x00\x01\x0A\x4D\x00\x0B", 7)) << 959;
    // The length comes from the argument, and the request carries no password.
    QTest::newRow("device info read")
        << Requests::deviceInfo(962) << wire(QByteArray("\x01\x00\x01", 3)) << 962;
}

void TestRequests::builders()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytesOf(request), expected);
    QTEST(request.length, "length");
}

void TestRequests::firmwareRequestsAreTheImagesOwn()
{
    FirmwareImage img;
    QVERIFY(img.setBytes(firmwarefiles::image(4, 5, 6, 0xA7, 0x01020304, testfiles::pattern(3000))));

    // The eight bytes after the password field come from the image: 0xA7 first, then 4, 5, 6, then
    // 0x01020304 with its high byte first.
    const Request start = Requests::firmwareStart(img, QStringLiteral("abcd"));
    QCOMPARE(start.length, 959);
    QCOMPARE(bytesOf(start), wire(QByteArray("\x06\x00\x01", 3) + field("YWJjZA==") +
                                  QByteArray("\xA7\x04\x05\x06\x01\x02\x03\x04", 8)));

    // 300 is past 255, so the image's own builder must also be followed beyond one byte of
    // sequence.
    for (int sequence : {0, 2, 300}) {
        // Zero-initialised, so bytes that buildDataRequest leaves alone compare equal to the zero
        // tail of the built request.
        std::array<unsigned char, Protocol::kBufferSize> expected{};
        img.buildDataRequest(sequence, expected.data());
        const Request data = Requests::firmwareData(img, sequence);
        QCOMPARE(data.length, 1029);
        QVERIFY(data.bytes == expected);
    }
}

void TestRequests::outcome_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<Outcome>("expected");

    const QString pw = QStringLiteral("abcd");
    const Request read = Requests::readConfiguration(pw);
    // No block is needed; only the write's class and sub-command (9) matter to the rows below.
    const Request write = Requests::writeConfiguration(pw, nullptr, 0);
    const Request reset = Requests::unitCommand(UnitCommand::ResetSwitch0, pw);
    const Request address = Requests::changeAddress(raw(QByteArray(4, '\x01')));
    FirmwareImage img;
    // An image with no bytes set only provides a firmware start to classify against.
    const Request start = Requests::firmwareStart(img, pw);

    QTest::newRow("accepted") << read << QByteArray("\x01\x00\x02", 3) << true << Outcome::Accepted;
    QTest::newRow("accepted, whatever follows")
        << reset << QByteArray("\x01\x00\x02\x04\x09", 5) << true << Outcome::Accepted;
    // A wrong-password reply echoes the request's own sub-command in byte 2 and puts 4 in byte 3;
    // the write (sub 9) therefore needs 01 00 09 04, and 01 00 01 04 to it is only Refused.
    QTest::newRow("wrong password") << read << QByteArray("\x01\x00\x01\x04", 4) << true
                                    << Outcome::WrongPassword;
    QTest::newRow("wrong password to the write")
        << write << QByteArray("\x01\x00\x09\x04", 4) << true << Outcome::WrongPassword;
    QTest::newRow("wrong password of another sub-command")
        << write << QByteArray("\x01\x00\x01\x04", 4) << true << Outcome::Refused;
    QTest::newRow("another class") << read << QByteArray("\x03\x00\x02", 3) << true << Outcome::Refused;
    QTest::newRow("byte 1 set") << reset << QByteArray("\x01\x01\x02", 3) << true << Outcome::Refused;
    // An empty reply that did arrive becomes an all-zero buffer through wire(), which matches no
    // pattern and so reads as Refused; only answered == false gives None.
    QTest::newRow("a reply too short to copy") << read << QByteArray() << true << Outcome::Refused;
    QTest::newRow("nothing came") << read << QByteArray() << false << Outcome::None;
    QTest::newRow("address accepted")
        << address << QByteArray("\x03\x00\x02", 3) << true << Outcome::Accepted;
    QTest::newRow("firmware accepted") << start << QByteArray("\x06\x00\x02", 3) << true << Outcome::Accepted;
    QTest::newRow("firmware wrong password")
        << start << QByteArray("\x06\x00\x01\x04", 4) << true << Outcome::WrongPassword;
    // 03 in byte 2 followed by 0x76 is an image refusal only for a firmware start; another code,
    // or another request, is Refused.
    QTest::newRow("firmware image refused")
        << start << QByteArray("\x06\x00\x03\x76", 4) << true << Outcome::ImageRefused;
    QTest::newRow("firmware refusal with another code")
        << start << QByteArray("\x06\x00\x03\x75", 4) << true << Outcome::Refused;
    QTest::newRow("an image refusal answers only a firmware start")
        << reset << QByteArray("\x06\x00\x03\x76", 4) << true << Outcome::Refused;
}

void TestRequests::outcome()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answered);
    // Padding to the full buffer gives classifyReply zeros, not stray memory, past the reply's
    // end.
    const QByteArray buffer = wire(reply);
    QTEST(classifyReply(request, raw(buffer), answered), "expected");
}

void TestRequests::dataCode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<DataCode>("expected");

    // An answer counts only with class 6, byte 1 zero, byte 2 set to 2 and the marker 0x17 in byte
    // 4; byte 5 then picks the code. Byte 3, 9 here and 0 below, does not change the outcome.
    QTest::newRow("chunk accepted") << QByteArray("\x06\x00\x02\x09\x17\x05", 6) << DataCode::ChunkAccepted;
    QTest::newRow("not for this unit")
        << QByteArray("\x06\x00\x02\x00\x17\x76", 6) << DataCode::NotForThisUnit;
    QTest::newRow("unit blocked") << QByteArray("\x06\x00\x02\x00\x17\x17", 6) << DataCode::UnitBlocked;
    QTest::newRow("image complete") << QByteArray("\x06\x00\x02\x00\x17\x49", 6) << DataCode::ImageComplete;
    QTest::newRow("CRC error") << QByteArray("\x06\x00\x02\x00\x17\x62", 6) << DataCode::CrcError;
    QTest::newRow("unknown code") << QByteArray("\x06\x00\x02\x00\x17\x2A", 6) << DataCode::Other;
    // Byte 4 at 0x16 instead of 0x17 lacks the marker, so even code 5 reads as None.
    QTest::newRow("no marker") << QByteArray("\x06\x00\x02\x00\x16\x05", 6) << DataCode::None;
    QTest::newRow("not accepted") << QByteArray("\x06\x00\x03\x00\x17\x05", 6) << DataCode::None;
    QTest::newRow("another class") << QByteArray("\x01\x00\x02\x00\x17\x05", 6) << DataCode::None;
    QTest::newRow("nothing") << QByteArray() << DataCode::None;
}

void TestRequests::dataCode()
{
    QFETCH(QByteArray, reply);
    Reply r;
    // Only the reply's own bytes are copied over; for the empty row nothing is copied.
    std::copy(reply.cbegin(), reply.cend(), r.bytes.begin());
    QTEST(r.dataCode(), "expected");
}

void TestRequests::staleAcceptances_data()
{
    // The answers of one upload in turn, "chunk sent/byte 3/code" each (code
    // -1: the answer lacks the data marker), and for each whether it is
    // passed over (s) or counts (.).
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("verdicts");

    // Acceptances naming chunks 0 and 1 as they were sent start the check. When chunk 2 is out, an
    // acceptance naming 1 is one behind and is passed over; one naming 2 counts.
    QTest::newRow("a late answer to the chunk before") << "0/0/5 1/1/5 2/1/5 2/2/5 3/2/5 3/3/5"
                                                       << "..s.s.";
    // Only 0/0 names its own chunk; from the second answer on each lags by one, so the check never
    // starts and every answer counts.
    QTest::newRow("checked only after two acceptances named their chunks") << "0/0/5 1/0/5 2/1/5 3/2/5"
                                                                           << "....";
    QTest::newRow("a unit that names no chunk") << "0/0/5 1/0/5 2/0/5 3/0/5"
                                                << "....";
    QTest::newRow("a unit that counts its answers its own way") << "0/1/5 1/2/5 2/1/5 3/2/5"
                                                                << "....";
    // After 0/0 and 1/1 the check runs, but 2/0 is a 0 two behind, which ends it; 3/2 would
    // otherwise have been passed over.
    QTest::newRow("another chunk named ends the check") << "0/0/5 1/1/5 2/0/5 3/2/5 4/3/5"
                                                        << ".....";
    // Only acceptances are judged, and only they teach the check anything.
    QTest::newRow("every other code counts") << "0/0/5 1/1/5 2/1/73 2/1/98 2/1/23 2/1/118 2/1/7 2/1/5"
                                             << ".......s";
    QTest::newRow("an answer without the data marker") << "0/0/5 1/1/5 2/1/-1 2/1/5"
                                                       << "...s";
    // Chunk 256 is compared as 0, so an acceptance naming 255 is one behind and passed over, while
    // one naming 0 counts.
    QTest::newRow("the sequence number's low 8 bits") << "254/254/5 255/255/5 256/255/5 256/0/5"
                                                      << "..s.";
    // Once checked, an acceptance up to 127 chunks behind answers a chunk
    // already sent; one ahead, 128 away, or a 0 two or more behind says the
    // unit names its chunks some other way.
    QTest::newRow("2 behind") << "0/0/5 1/1/5 2/2/5 3/3/5 3/1/5 3/3/5 4/4/5 4/3/5 4/2/5"
                              << "....s..ss";
    // 201 - 74 = 127, the farthest distance still passed over.
    QTest::newRow("127 behind") << "200/200/5 201/201/5 201/74/5 201/201/5 202/202/5"
                                << "..s..";
    QTest::newRow("one ahead ends the check") << "0/0/5 1/1/5 2/3/5 3/2/5"
                                              << "....";
    // 202 - 74 = 128, one too far, so the check ends and 203/202 counts.
    QTest::newRow("128 away ends the check") << "200/200/5 201/201/5 202/74/5 203/202/5"
                                             << "....";
    // Chunk 7 answered with 0 is a 0 seven behind, which ends the check; 8/7 then counts.
    QTest::newRow("0 from 2 behind ends the check") << "4/4/5 5/5/5 6/6/5 7/0/5 8/7/5"
                                                    << ".....";
    // Chunk 258 is 2 in its low byte, and 255 sits 3 behind it.
    QTest::newRow("around 256, 3 behind") << "256/256/5 257/257/5 258/255/5 258/258/5"
                                          << "..s.";
    QTest::newRow("around 256, 0 is the chunk before") << "255/255/5 256/256/5 257/0/5 257/257/5"
                                                       << "..s.";
    // Chunk 258 is 2 in its low byte, so a 0 is two behind and ends the check.
    QTest::newRow("around 256, 0 two behind ends the check") << "256/256/5 257/257/5 258/0/5 259/258/5"
                                                             << "....";
}

void TestRequests::staleAcceptances()
{
    QFETCH(QString, answers);
    // One checker serves the whole row, as for one upload, so what earlier answers taught it
    // carries to the next.
    ChunkAnswers check;
    QString verdicts;
    for (const QString& answer : answers.split(QLatin1Char(' '))) {
        const QStringList parts = answer.split(QLatin1Char('/'));
        QCOMPARE(parts.size(), 3);
        const int code = parts.at(2).toInt();
        QByteArray reply("\x06\x00\x02\x00\x17\x00", 6);
        // char() keeps only the low 8 bits, so a named chunk of 256 goes out as 0.
        reply[3] = char(parts.at(1).toInt());
        // Code -1 clears the marker byte and sends 5, so the answer looks accepted in every other
        // byte.
        reply[4] = char(code < 0 ? 0 : 23);
        reply[5] = char(code < 0 ? 5 : code);
        const QByteArray buffer = wire(reply);
        // The chunk sent goes to isStale as a full int, not cut to 8 bits.
        verdicts += check.isStale(parts.at(0).toInt(), raw(buffer)) ? QLatin1Char('s') : QLatin1Char('.');
    }
    QTEST(verdicts, "verdicts");
}

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
