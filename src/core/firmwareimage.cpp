/*
 * Holds a firmware file in a fixed zero-padded buffer and builds an upload's requests from it.
 * load or setBytes fills the buffer and records the file size; check tests two leading bytes and a
 * 16-bit checksum; the start request carries the password code and header fields, and each data
 * request one chunk chosen by its sequence number. The reply tests read fixed bytes up to index 5.
 */
#include "firmwareimage.h"

#include "fileaccess.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace
{
constexpr unsigned char kMagic0 = 0x76;
constexpr unsigned char kMagic1 = 0x05;
constexpr int kChecksumOffset = 6;
constexpr int kLengthOffset = 8;
constexpr int kPasswordOffset = Protocol::kPasswordOffset;
constexpr int kStartDataOffset = Protocol::kDataOffset;

void writeHeader(unsigned char* request)
{
    request[0] = FirmwareImage::kCommandClass;
    request[1] = 0;
    request[2] = FirmwareImage::kSubCommand;
}
} // namespace

FirmwareImage::FirmwareImage() : m_buffer(kBufferSize, 0) {}

FirmwareImage::Load FirmwareImage::load(const QString& path)
{
    // Cleared first, so a failed or shorter load leaves no bytes of an earlier image for check or
    // the chunks.
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    m_fileSize = 0;
    QFile file;
    switch (openRegularFile(file, path)) {
    case OpenForReading::Opened:
        break;
    case OpenForReading::Missing:
        return Load::Missing;
    case OpenForReading::Special:
        return Load::NotAFile;
    case OpenForReading::Directory:
    case OpenForReading::Failed:
        return Load::Unreadable;
    }

    // Read up to one byte past the buffer: a longer file is told apart by
    // what it yields, whatever size the file system reports.
    char* into = reinterpret_cast<char*>(m_buffer.data());
    qint64 total = 0;
    // read may return fewer bytes than asked, so this loops until the buffer is full or the file
    // ends.
    while (total < kBufferSize) {
        const qint64 n = file.read(into + total, kBufferSize - total);
        if (n < 0) {
            std::fill(m_buffer.begin(), m_buffer.end(), 0);
            return Load::Unreadable;
        }
        if (n == 0)
            break;
        total += n;
    }
    char extra;
    // A file of exactly kBufferSize bytes yields nothing more here and loads; one byte more makes
    // it too large.
    if (total == kBufferSize && file.read(&extra, 1) > 0) {
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
        return Load::TooLarge;
    }
    m_fileSize = static_cast<int>(total);
    return Load::Ok;
}

bool FirmwareImage::setBytes(const QByteArray& bytes)
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    m_fileSize = 0;
    if (bytes.size() > kBufferSize)
        return false;
    std::memcpy(m_buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    m_fileSize = static_cast<int>(bytes.size());
    return true;
}

FirmwareImage::Check FirmwareImage::check() const
{
    if (m_buffer[0] != kMagic0 || m_buffer[1] != kMagic1)
        return Check::BadMagic;
    return computedChecksum() == storedChecksum() ? Check::Valid : Check::BadChecksum;
}

quint16 FirmwareImage::computedChecksum() const
{
    quint32 sum = 0;
    // Only the first m_fileSize bytes count, skipping the stored checksum's own two bytes; the sum
    // is kept modulo 65536, so bytes 0x10, 0x20 and 0xF0 elsewhere give 0x0120.
    for (int i = 0; i < m_fileSize; ++i)
        if (i != kChecksumOffset && i != kChecksumOffset + 1)
            sum += m_buffer[size_t(i)];
    return static_cast<quint16>(sum & 0xFFFF);
}

quint16 FirmwareImage::storedChecksum() const
{
    // Big-endian: bytes 0x12 then 0x34 at offsets 6 and 7 read as 0x1234.
    return qFromBigEndian<quint16>(m_buffer.data() + kChecksumOffset);
}

QString FirmwareImage::versionText() const
{
    return QStringLiteral("%1.%2.%3").arg(m_buffer[2]).arg(m_buffer[3]).arg(m_buffer[4]);
}

quint32 FirmwareImage::payloadLength() const
{
    return qFromBigEndian<quint32>(m_buffer.data() + kLengthOffset);
}

int FirmwareImage::progressTotal() const
{
    return static_cast<qint32>(payloadLength()) / kDataRequestLength;
}

void FirmwareImage::buildStartRequest(unsigned char* request, const unsigned char* passwordCode,
                                      int count) const
{
    writeHeader(request);
    const int n = std::clamp(count, 0, kPasswordField);
    std::memcpy(request + kPasswordOffset, passwordCode, static_cast<size_t>(n));
    // Byte 5 of the file, then its bytes 2 to 4 (the parts versionText shows), then the payload
    // length as stored, big-endian.
    request[kStartDataOffset] = m_buffer[5];
    std::memcpy(request + kStartDataOffset + 1, m_buffer.data() + 2, 3);
    std::memcpy(request + kStartDataOffset + 4, m_buffer.data() + kLengthOffset, 4);
}

void FirmwareImage::buildDataRequest(int sequence, unsigned char* request) const
{
    writeHeader(request);
    // Only the low eight bits go out, so sequence 256 is numbered 0 like sequence 0.
    request[3] = static_cast<unsigned char>(sequence & 0xFF);
    request[4] = kDataMarker;
    unsigned char* chunk = request + 5;
    // Zeroed first: a negative sequence, or one whose offset lies past the buffer, sends an empty
    // chunk, and the last chunk is zero past the buffer's end.
    std::memset(chunk, 0, kChunkSize);
    if (sequence < 0)
        return;
    const qint64 offset = kHeaderSize + qint64(kChunkSize) * sequence;
    if (offset >= kBufferSize)
        return;
    const qint64 n = std::min<qint64>(kChunkSize, kBufferSize - offset);
    std::memcpy(chunk, m_buffer.data() + offset, static_cast<size_t>(n));
}

int FirmwareImage::dataReplyCode(const unsigned char* reply)
{
    const bool coded = reply[0] == kCommandClass && reply[1] == 0 && reply[2] == 2 && reply[4] == kDataMarker;
    return coded ? reply[5] : -1;
}

bool FirmwareImage::isImageRefused(const unsigned char* reply)
{
    return reply[0] == kCommandClass && reply[1] == 0 && reply[2] == 3 && reply[3] == 118;
}
