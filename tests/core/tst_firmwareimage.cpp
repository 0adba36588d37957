// The firmware image: reading the file into its fixed buffer, the checks,
// the fields, and the start and data requests built from it.
#include "core/firmwareimage.h"
#include "firmwarefiles.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace
{

using firmwarefiles::image;
using firmwarefiles::kSmallest;
using firmwarefiles::withByte;
using Request = std::array<unsigned char, 2048>;

// Copies length bytes of a raw buffer into a QByteArray so buffers can be compared with QCOMPARE
// and shown on failure.
QByteArray bytes(const unsigned char* from, int length)
{
    return QByteArray(reinterpret_cast<const char*>(from), length);
}

} // namespace

// Each X_data slot fills rows that X runs one by one; the image is set up either straight from
// bytes with setBytes or from a file with load.
class TestFirmwareImage : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void check_data();
    void check();
    void fields_data();
    void fields();
    void startRequest();
    void dataRequest_data();
    void dataRequest();
    void load_data();
    void load();
    void replies_data();
    void replies();
};

void TestFirmwareImage::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<FirmwareImage::Check>("expected");

    using C = FirmwareImage::Check;
    // kSmallest must pass both checks; setting byte 0 to 0x77 or byte 1 to 0x06 gives BadMagic, as
    // does a file of a single byte.
    QTest::newRow("smallest file") << kSmallest << C::Valid;
    QTest::newRow("empty file") << QByteArray() << C::BadMagic;
    QTest::newRow("one magic byte") << QByteArray("\x76", 1) << C::BadMagic;
    QTest::newRow("byte 0 changed") << withByte(kSmallest, 0, 0x77) << C::BadMagic;
    QTest::newRow("byte 1 changed") << withByte(kSmallest, 1, 0x06) << C::BadMagic;
    // Flipping bit 6 in any of bytes 2 to 11 leaves the magic intact but breaks the sum, so the
    // checksum covers the rest of the twelve-byte header.
    for (int at = 2; at < 12; ++at)
        QTest::addRow("byte %d changed", at)
            << withByte(kSmallest, at, char(kSmallest.at(at) ^ 0x40)) << C::BadChecksum;

    // The sum runs over the whole file, payload included, and wraps at 65536.
    const QByteArray payload = testfiles::pattern(3000, char(0x80));
    const QByteArray big = image(2, 0, 1, 7, 3000, payload);
    QTest::newRow("payload, sum above 65535") << big << C::Valid;
    QTest::newRow("last payload byte changed") << withByte(big, big.size() - 1, 0) << C::BadChecksum;
    // One extra byte of value 1 changes the wrapped sum, while the zeros of the next row do not.
    QTest::newRow("byte added") << big + QByteArray(1, '\x01') << C::BadChecksum;
    // Zero bytes after the payload add nothing.
    QTest::newRow("zeros added") << big + QByteArray(5000, '\0') << C::Valid;
}

void TestFirmwareImage::check()
{
    QFETCH(QByteArray, file);
    QFETCH(FirmwareImage::Check, expected);
    FirmwareImage img;
    // setBytes must accept every row, the empty file included, so that check alone decides the
    // result.
    QVERIFY(img.setBytes(file));
    QCOMPARE(img.check(), expected);
}

void TestFirmwareImage::fields_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("version");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("fits"); // in the 255 chunks of one upload

    // Columns: the version text from three header bytes, the announced length, the progress total
    // and whether that length fits one upload.
    QTest::newRow("smallest file") << kSmallest << "1.2.3" << 0u << 0 << true;
    QTest::newRow("no leading zeros") << image(0, 10, 255, 0, 1028, {}) << "0.10.255" << 1028u << 0 << true;
    // Every expected total equals the announced length, taken as a signed 32-bit number, divided
    // by 1029 with truncation: 1029 gives 1, 1028 gives 0, 200000 / 1029 = 194, and 0x80000000 as
    // -2147483648 gives -2086961.
    QTest::newRow("one request length") << image(1, 0, 0, 0, 1029, {}) << "1.0.0" << 1029u << 1 << true;
    // 196 chunks, yet the bar is full after 194.
    QTest::newRow("200000 bytes") << image(1, 0, 0, 0, 200000, {}) << "1.0.0" << 200000u << 194 << true;
    // 261120 is 255 * 1024, exactly 255 full chunks, the most that fits; one byte more needs a
    // 256th chunk and fits is false.
    QTest::newRow("255 chunks") << image(1, 0, 0, 0, 261120, {}) << "1.0.0" << 261120u << 253 << true;
    // The announced length counts, whatever the file holds.
    QTest::newRow("one byte more") << image(1, 0, 0, 0, 261121, {}) << "1.0.0" << 261121u << 253 << false;
    // The length is read as a signed number.
    QTest::newRow("top bit set") << image(1, 0, 0, 0, 0x80000000u, {}) << "1.0.0" << 0x80000000u << -2086961
                                 << false;
    // 0xFFFFFFFF is -1 when signed, and -1 / 1029 truncates to 0, while fits is still false.
    QTest::newRow("all ones") << image(1, 0, 0, 0, 0xFFFFFFFFu, {}) << "1.0.0" << 0xFFFFFFFFu << 0 << false;
}

void TestFirmwareImage::fields()
{
    QFETCH(QByteArray, file);
    FirmwareImage img;
    QVERIFY(img.setBytes(file));
    QTEST(img.versionText(), "version");
    QTEST(img.payloadLength(), "length");
    QTEST(img.progressTotal(), "total");
    QTEST(img.fitsOneUpload(), "fits");
}

void TestFirmwareImage::startRequest()
{
    FirmwareImage img;
    // The expected request below puts the fourth argument 0xA7 and the three version numbers at
    // bytes 33 to 36, and the length 0x01020304 at bytes 37 to 40, most significant first.
    QVERIFY(img.setBytes(image(4, 5, 6, 0xA7, 0x01020304, testfiles::pattern(100))));
    const QByteArray code("YWJjZA==");

    Request request{};
    img.buildStartRequest(request.data(), reinterpret_cast<const unsigned char*>(code.constData()),
                          int(code.size()));
    // Expected: three header bytes, the password text from byte 3 in a field reaching byte 32, the
    // eight image values from byte 33, and zeros everywhere else up to 2048.
    QByteArray expected(2048, '\0');
    expected.replace(0, 3, QByteArray("\x06\x00\x01", 3));
    expected.replace(3, code.size(), code);
    expected.replace(33, 8, QByteArray("\xA7\x04\x05\x06\x01\x02\x03\x04", 8));
    QCOMPARE(bytes(request.data(), 2048), expected);

    // A text longer than the field stops at its end and leaves the data whole.
    const QByteArray longCode(40, 'Q');
    Request longRequest{};
    img.buildStartRequest(longRequest.data(), reinterpret_cast<const unsigned char*>(longCode.constData()),
                          int(longCode.size()));
    // A 40-character text fills only the 30 bytes from 3 to 32; bytes 33 to 40 must still hold the
    // image values.
    QCOMPARE(bytes(longRequest.data() + 3, 30), QByteArray(30, 'Q'));
    QCOMPARE(bytes(longRequest.data() + 33, 8), expected.mid(33, 8));
}

void TestFirmwareImage::dataRequest_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("from");  // the file offset of the chunk; -1: zeros
    QTest::addColumn<int>("count"); // the bytes taken from the file

    // The chunk of sequence n starts at file offset 12 + 1024 * n, just past the twelve-byte
    // header: sequence 3 starts at 12 + 3072 = 3084.
    QTest::newRow("first chunk") << 0 << 12 << 1024;
    QTest::newRow("fourth chunk") << 3 << 3084 << 1024;
    // Sequence 254 is the 255th chunk, the last one of a single upload.
    QTest::newRow("last a pump sends") << 254 << 12 + 1024 * 254 << 1024;
    // Beyond what any upload reaches: never a byte past the buffer.
    QTest::newRow("across the buffer's end") << 320 << 12 + 1024 * 320 << 328704 - (12 + 1024 * 320);
    QTest::newRow("past the buffer") << 321 << -1 << 0;
    QTest::newRow("negative") << -1 << -1 << 0;
}

void TestFirmwareImage::dataRequest()
{
    QFETCH(int, sequence);
    QFETCH(int, from);
    QFETCH(int, count);

    // A file that fills the buffer, no byte of it zero.
    QByteArray file(FirmwareImage::kBufferSize, '\0');
    // Values run from 1 to 255, so any zero in a chunk must come from padding, not from the file.
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(1 + (i * 7 + i / 251) % 255);
    FirmwareImage img;
    QVERIFY(img.setBytes(file));

    Request request;
    // Filled with 0xEE so a write past the request's end shows at index 1029.
    request.fill(0xEE);
    img.buildDataRequest(sequence, request.data());
    // The fourth byte is the sequence's low byte, so 254 gives 0xFE, 320 gives 0x40 and -1 gives
    // 0xFF; each row expects 0x17 as the fifth.
    QCOMPARE(bytes(request.data(), 5), QByteArray("\x06\x00\x01", 3) + char(sequence & 0xFF) + '\x17');
    QByteArray chunk = from >= 0 ? file.mid(from, count) : QByteArray();
    // Pads the expected chunk with zeros to 1024 bytes; a from of -1 makes the whole chunk zeros.
    chunk += QByteArray(1024 - chunk.size(), '\0');
    QCOMPARE(bytes(request.data() + 5, 1024), chunk);
    // Nothing written past the request's 1029 bytes.
    QCOMPARE(request[1029], 0xEE);
}

void TestFirmwareImage::load_data()
{
    QTest::addColumn<testfiles::Start>("start");
    QTest::addColumn<int>("size");
    QTest::addColumn<FirmwareImage::Load>("expected");

    using L = FirmwareImage::Load;
    QTest::newRow("missing") << testfiles::Start::Missing << 0 << L::Missing;
    QTest::newRow("directory") << testfiles::Start::Directory << 0 << L::Unreadable;
    // Refused at once: opening them would wait, or read without end.
    QTest::newRow("named pipe") << testfiles::Start::Pipe << 0 << L::NotAFile;
    QTest::newRow("device") << testfiles::Start::Device << 0 << L::NotAFile;
    QTest::newRow("empty") << testfiles::Start::Bytes << 0 << L::Ok;
    QTest::newRow("small") << testfiles::Start::Bytes << 5000 << L::Ok;
    // A file exactly as large as the buffer loads; one byte more is refused as TooLarge.
    QTest::newRow("fills the buffer") << testfiles::Start::Bytes << FirmwareImage::kBufferSize << L::Ok;
    QTest::newRow("one byte too many")
        << testfiles::Start::Bytes << FirmwareImage::kBufferSize + 1 << L::TooLarge;
    QTest::newRow("far too large") << testfiles::Start::Bytes << 4 * FirmwareImage::kBufferSize
                                   << L::TooLarge;
}

void TestFirmwareImage::load()
{
    QFETCH(testfiles::Start, start);
    QFETCH(int, size);
    QFETCH(FirmwareImage::Load, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    const QByteArray file = testfiles::pattern(size, 3);
    testfiles::put(path, start, file);

    FirmwareImage img;
    // Left from an earlier file: a failed load must not keep it.
    QVERIFY(img.setBytes(kSmallest));
    QCOMPARE(img.load(path), expected);
    const bool ok = expected == FirmwareImage::Load::Ok;
    QCOMPARE(img.fileSize(), ok ? size : 0);
    // Compares the whole buffer, not just the file's length, so a short file must leave the
    // remainder zero.
    QByteArray held = bytes(img.data(), FirmwareImage::kBufferSize);
    QByteArray want = ok ? file : QByteArray();
    want += QByteArray(FirmwareImage::kBufferSize - want.size(), '\0');
    QVERIFY(held == want);
}

void TestFirmwareImage::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("refused");

    // Byte 3 of an answer is not looked at: answers are not matched to chunks.
    QTest::newRow("accepted, sequence 0") << QByteArray("\x06\x00\x02\x00\x17\x05", 6) << 5 << false;
    QTest::newRow("accepted, any sequence") << QByteArray("\x06\x00\x02\xC8\x17\x05", 6) << 5 << false;
    QTest::newRow("image complete") << QByteArray("\x06\x00\x02\x01\x17\x49", 6) << 73 << false;
    QTest::newRow("no marker") << QByteArray("\x06\x00\x02\x00\x16\x05", 6) << -1 << false;
    QTest::newRow("not accepted") << QByteArray("\x06\x00\x03\x00\x17\x05", 6) << -1 << false;
    QTest::newRow("other class") << QByteArray("\x01\x00\x02\x00\x17\x05", 6) << -1 << false;
    QTest::newRow("zeros") << QByteArray(6, '\0') << -1 << false;
    // isImageRefused holds only for 06 00 03 with byte 3 at 0x76; 0x75 there, or a reply starting
    // 06 00 01, is no refusal.
    QTest::newRow("start refused") << QByteArray("\x06\x00\x03\x76\x00\x00", 6) << -1 << true;
    QTest::newRow("start refused otherwise") << QByteArray("\x06\x00\x03\x75\x00\x00", 6) << -1 << false;
    QTest::newRow("wrong password") << QByteArray("\x06\x00\x01\x04\x00\x00", 6) << -1 << false;
}

void TestFirmwareImage::replies()
{
    QFETCH(QByteArray, reply);
    const auto* bytes = reinterpret_cast<const unsigned char*>(reply.constData());
    // Both are static and read the raw six bytes, with no image loaded.
    QTEST(FirmwareImage::dataReplyCode(bytes), "code");
    QTEST(FirmwareImage::isImageRefused(bytes), "refused");
}

QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "tst_firmwareimage.moc"
