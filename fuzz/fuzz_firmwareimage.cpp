// A firmware file of any length and bytes: its checks, fields and the
// requests built from it must stay inside their buffers.
#include "core/firmwareimage.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FirmwareImage image;
    const bool fits = image.setBytes(fuzz::bytes(data, size));
    FUZZ_CHECK(fits == (size <= size_t(FirmwareImage::kBufferSize)));
    if (!fits) {
        FUZZ_CHECK(image.fileSize() == 0);
        return 0;
    }
    FUZZ_CHECK(image.fileSize() == int(size));
    FUZZ_CHECK(std::memcmp(image.data(), data, size) == 0);

    const FirmwareImage::Check check = image.check();
    const bool magic = size >= 2 && data[0] == 0x76 && data[1] == 0x05;
    FUZZ_CHECK((check == FirmwareImage::Check::BadMagic) == !magic);
    if (magic)
        FUZZ_CHECK((check == FirmwareImage::Check::Valid) == (image.computedChecksum() == image.storedChecksum()));
    FUZZ_CHECK(image.versionText().count(u'.') == 2);
    FUZZ_CHECK(image.progressTotal() == qint32(image.payloadLength()) / FirmwareImage::kDataRequestLength);

    // Requests are built into zeroed buffers of 2048 bytes; the sanitizer
    // catches a byte written or read outside them or outside the image.
    std::vector<unsigned char> request(2048, 0);
    const unsigned char code[30] = {'Y', 'W', 'J', 'j'};
    image.buildStartRequest(request.data(), code, size > 0 ? data[0] : 4);
    FUZZ_CHECK(request[0] == 6 && request[1] == 0 && request[2] == 1);
    FUZZ_CHECK(request[33] == image.data()[5]);
    FUZZ_CHECK(std::all_of(request.begin() + 41, request.end(), [](unsigned char b) { return b == 0; }));

    for (int sequence : {0, 1, 255, 320, 321, 1000}) {
        std::fill(request.begin(), request.end(), 0);
        image.buildDataRequest(sequence, request.data());
        FUZZ_CHECK(request[3] == (sequence & 0xFF) && request[4] == FirmwareImage::kDataMarker);
        FUZZ_CHECK(std::all_of(request.begin() + FirmwareImage::kDataRequestLength, request.end(),
                               [](unsigned char b) { return b == 0; }));
    }

    // The same bytes as the unit's answer to a data request.
    std::vector<unsigned char> reply(2048, 0);
    std::memcpy(reply.data(), data, qMin<size_t>(size, reply.size()));
    const int replyCode = FirmwareImage::dataReplyCode(reply.data());
    FUZZ_CHECK(replyCode == -1 || replyCode == reply[5]);
    FirmwareImage::isImageRefused(reply.data());
    return 0;
}
