// A firmware file of any length and bytes, taken as the upload takes it:
// read from disk by the loader, checked, and cut into the start request and
// the data requests that the pump sends. Files up to and past the image
// buffer load whole or are refused, and nothing is read or written outside
// the buffer or the requests.
//
// The input's first three bytes give the file's length (up to a little past
// the buffer); the rest is its content, repeated to fill that length.
#include "core/firmwareimage.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr int kLongestFile = FirmwareImage::kBufferSize + 4 * FirmwareImage::kChunkSize;
// Every sequence number that the pump sends (0 to 255), and on to chunks
// past the end of the buffer.
constexpr int kSequencesTried =
    (FirmwareImage::kBufferSize - FirmwareImage::kHeaderSize) / FirmwareImage::kChunkSize + 3;

QByteArray fileFrom(const uint8_t* data, size_t size)
{
    if (size < 3)
        return fuzz::bytes(data, size);
    const int length = (data[0] << 16 | data[1] << 8 | data[2]) % (kLongestFile + 1);
    const QByteArray pattern = fuzz::bytes(data + 3, size - 3);
    if (pattern.isEmpty())
        return QByteArray(length, '\0');
    QByteArray file;
    file.reserve(length);
    while (file.size() < length)
        file.append(pattern.left(length - file.size()));
    return file;
}

// One comparison with zeros, not a loop the fuzzer would trace byte by byte.
bool allZero(const unsigned char* from, const unsigned char* to)
{
    static const std::vector<unsigned char> zeros(FirmwareImage::kBufferSize, 0);
    return std::memcmp(from, zeros.data(), size_t(to - from)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = fileFrom(data, size);
    const QString path = QDir(fuzz::workDir().path()).filePath(QStringLiteral("fw.bin"));
    fuzz::writeFile(path, file);

    FirmwareImage image;
    const FirmwareImage::Load load = image.load(path);
    const unsigned char* buffer = image.data();
    const unsigned char* bufferEnd = buffer + FirmwareImage::kBufferSize;
    if (file.size() > FirmwareImage::kBufferSize) {
        FUZZ_CHECK(load == FirmwareImage::Load::TooLarge);
        FUZZ_CHECK(image.fileSize() == 0);
        FUZZ_CHECK(allZero(buffer, bufferEnd));
        return 0;
    }
    FUZZ_CHECK(load == FirmwareImage::Load::Ok);
    FUZZ_CHECK(image.fileSize() == file.size());
    FUZZ_CHECK(std::memcmp(buffer, file.constData(), size_t(file.size())) == 0);
    FUZZ_CHECK(allZero(buffer + file.size(), bufferEnd));

    const FirmwareImage::Check check = image.check();
    const bool magic = file.size() >= 2 && quint8(file[0]) == 0x76 && quint8(file[1]) == 0x05;
    const bool summed = image.computedChecksum() == image.storedChecksum();
    FUZZ_CHECK((check == FirmwareImage::Check::BadMagic) == !magic);
    if (check == FirmwareImage::Check::Valid)
        FUZZ_CHECK(summed);
    if (magic && !summed)
        FUZZ_CHECK(check == FirmwareImage::Check::BadChecksum);
    FUZZ_CHECK(image.versionText().count(u'.') == 2);
    FUZZ_CHECK(image.progressTotal() == qint32(image.payloadLength()) / FirmwareImage::kDataRequestLength);

    // Requests of exactly the length sent, so that the sanitizer sees any
    // byte written past them.
    std::vector<unsigned char> start(FirmwareImage::kStartRequestLength, 0);
    const unsigned char code[FirmwareImage::kPasswordField] = {'Y', 'W', 'J', 'j'};
    image.buildStartRequest(start.data(), code, size > 3 ? data[3] : 4);
    FUZZ_CHECK(start[0] == 6 && start[1] == 0 && start[2] == 1);
    FUZZ_CHECK(start[33] == buffer[5]);
    FUZZ_CHECK(std::memcmp(start.data() + 34, buffer + 2, 3) == 0);
    FUZZ_CHECK(std::memcmp(start.data() + 37, buffer + 8, 4) == 0);
    FUZZ_CHECK(allZero(start.data() + 41, start.data() + start.size()));

    std::vector<unsigned char> request(FirmwareImage::kDataRequestLength);
    for (int sequence = 0; sequence < kSequencesTried; ++sequence) {
        std::fill(request.begin(), request.end(), 0xEE);
        image.buildDataRequest(sequence, request.data());
        FUZZ_CHECK(request[3] == (sequence & 0xFF) && request[4] == FirmwareImage::kDataMarker);
        // The chunk is the file's bytes from its offset, zeros past the file.
        QByteArray chunk = file.mid(FirmwareImage::kHeaderSize + FirmwareImage::kChunkSize * sequence,
                                    FirmwareImage::kChunkSize);
        chunk.append(FirmwareImage::kChunkSize - chunk.size(), '\0');
        FUZZ_CHECK(std::memcmp(request.data() + 5, chunk.constData(), FirmwareImage::kChunkSize) == 0);
    }

    // The same bytes as the unit's answer to a data request.
    std::vector<unsigned char> reply(6, 0);
    std::copy(data, data + std::min<size_t>(size, reply.size()), reply.begin());
    const int replyCode = FirmwareImage::dataReplyCode(reply.data());
    FUZZ_CHECK(replyCode == -1 || replyCode == reply[5]);
    FirmwareImage::isImageRefused(reply.data());
    return 0;
}
