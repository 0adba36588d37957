#pragma once

#include "protocol.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// A firmware .bin file held whole in memory:
//   0-1   magic 0x76 0x05
//   2-4   version x, y, z
//   5     variant byte (passed on to the unit unexamined)
//   6-7   checksum, big-endian: the sum of every other byte of the file
//   8-11  payload length, big-endian (passed on to the unit; not compared
//         with the file's size)
//   12-   payload, sent in chunks of 1024 bytes
// The buffer has a fixed size; every byte beyond the end of the file is 0.
class FirmwareImage
{
  public:
    // Start and data requests: 6, 0, 1.
    static constexpr unsigned char kCommandClass = Protocol::kFirmwareClass;
    static constexpr unsigned char kSubCommand = Protocol::kFirmwareTransfer;
    static constexpr int kBufferSize = 328704;
    static constexpr int kHeaderSize = 12;
    static constexpr int kChunkSize = 1024;
    // An upload ends with the 255th acknowledged chunk, so no larger payload
    // can ever be finished.
    static constexpr int kMaxChunks = 255;
    static constexpr quint32 kMaxPayload = quint32(kMaxChunks) * kChunkSize;
    static constexpr int kStartRequestLength = Protocol::kRequestLength;
    static constexpr int kDataRequestLength = Protocol::kDataRequestLength;
    // Byte 4 of a data request and of its answer.
    static constexpr unsigned char kDataMarker = 23;
    // The password field of the start request: bytes 3 to 32.
    static constexpr int kPasswordField = Protocol::kPasswordField;

    enum class Load {
        Ok,
        Missing,    // no file of that name
        Unreadable, // it exists, but cannot be opened or read
        TooLarge,   // longer than the buffer
        NotAFile,   // a named pipe, a socket or a device: never opened to wait on
    };
    enum class Check { Valid, BadMagic, BadChecksum };

    // A zero-filled buffer, as of an empty file.
    FirmwareImage();

    // Reads the whole file into the buffer, opening it once. On any result
    // but Ok the buffer is zero again.
    Load load(const QString& path);
    // The same for bytes at hand; false (and a zero buffer) when they do not fit.
    bool setBytes(const QByteArray& bytes);

    int fileSize() const { return m_fileSize; }
    const unsigned char* data() const { return m_buffer.data(); }

    Check check() const;
    // The sum of every byte of the file but those at offsets 6 and 7, modulo 65536.
    quint16 computedChecksum() const;
    quint16 storedChecksum() const;
    // "x.y.z", each part in decimal without leading zeros.
    QString versionText() const;
    quint32 payloadLength() const;
    // Whether the payload length the unit is told fits in one upload. The
    // unit counts the image complete by that length, so bytes of the file
    // beyond it are never asked for and a shorter file is made up with zeros.
    bool fitsOneUpload() const { return payloadLength() <= kMaxPayload; }
    // The length of a data request divides the payload length, taken as a
    // signed number: the bar is full a few chunks before the last one goes.
    int progressTotal() const;

    // Fills a zeroed request of 2048 bytes with the start request: 6, 0, 1,
    // the first count characters of the Base64 password (at most the 30 of
    // the field), variant, version and payload length.
    void buildStartRequest(unsigned char* request, const unsigned char* passwordCode, int count) const;
    // Fills a zeroed request of 2048 bytes with the data request for chunk
    // sequence: 6, 0, 1, its low 8 bits, 23, then the chunk; a chunk that
    // lies beyond the buffer is sent as zeros.
    void buildDataRequest(int sequence, unsigned char* request) const;

    // The unit's code in byte 5 of its answer to a data request (6, 0, 2,
    // any, 23, code), or -1 when the answer carries none. Reads bytes 0 to 5.
    static int dataReplyCode(const unsigned char* reply);
    // 6, 0, 3, 118: the unit will not take the image a start request announced.
    static bool isImageRefused(const unsigned char* reply);

  private:
    std::vector<unsigned char> m_buffer;
    int m_fileSize = 0;
};
