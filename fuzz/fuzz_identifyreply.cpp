// A unit's identify reply, decoded from a datagram of any length and bytes.
#include "core/identifyreply.h"

#include "fuzzcheck.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qint64 length = static_cast<qint64>(size);
    const IdentifyReply r = IdentifyReply::decode(data, length);

    // A short datagram reads as the same datagram padded with zeros.
    std::vector<unsigned char> padded(IdentifyReply::kLength, 0);
    std::memcpy(padded.data(), data, qMin<size_t>(size, padded.size()));
    const IdentifyReply p = IdentifyReply::decode(padded.data(), IdentifyReply::kLength);

    FUZZ_CHECK(r.isIdentify == p.isIdentify);
    FUZZ_CHECK(r.isIdentify == isIdentifyReply(padded.data()));
    if (size >= 3)
        FUZZ_CHECK(r.isIdentify == isIdentifyReply(data));
    FUZZ_CHECK(std::memcmp(r.address, p.address, sizeof r.address) == 0);
    FUZZ_CHECK(std::memcmp(r.address, padded.data() + 3, sizeof r.address) == 0);
    FUZZ_CHECK(std::memcmp(r.serial, padded.data() + 7, sizeof r.serial) == 0);
    FUZZ_CHECK(std::memcmp(r.firmware, padded.data() + 30, sizeof r.firmware) == 0);
    FUZZ_CHECK(std::memcmp(r.mac, padded.data() + IdentifyReply::kMacOffset, sizeof r.mac) == 0);
    FUZZ_CHECK(r.events == (padded[28] << 8 | padded[29]));

    // The name stops at its first zero byte and never leaves its 15 bytes.
    FUZZ_CHECK(r.name == p.name);
    FUZZ_CHECK(r.name.size() <= IdentifyReply::kNameLength);
    FUZZ_CHECK(!r.name.contains(QChar(u'\0')));
    FUZZ_CHECK(r.name.toLatin1() == fuzz::bytes(padded.data() + 13, size_t(r.name.size())));

    // What the device table shows.
    FUZZ_CHECK(r.addressText().count(u'.') == 3);
    FUZZ_CHECK(r.serialText().size() == 12);
    FUZZ_CHECK(r.serialText() == r.serialText().toUpper());
    FUZZ_CHECK(r.eventsText().toUInt() == r.events);
    FUZZ_CHECK(r.firmwareText().count(u'.') == 2);

    // Nothing at all is read from a null datagram, whatever length it claims.
    const IdentifyReply none = IdentifyReply::decode(nullptr, length);
    FUZZ_CHECK(!none.isIdentify && none.name.isEmpty() && none.events == 0);
    return 0;
}
