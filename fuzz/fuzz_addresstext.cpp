// Address texts as the operator or a record may leave them: dotted IPv4
// text and MAC text, any characters at all.
#include "core/configrecord.h"
#include "core/ipv4.h"

#include "fuzzcheck.h"

#include <cstring>
#include <memory>

namespace
{

constexpr unsigned char kUntouched = 0xEE;

void checkIpText(const QString& text)
{
    // Exactly four bytes are written on success and none on failure.
    auto bytes = std::make_unique<unsigned char[]>(4);
    std::memset(bytes.get(), kUntouched, 4);
    if (!IPTextToBytes(text, bytes.get())) {
        for (int i = 0; i < 4; ++i)
            FUZZ_CHECK(bytes[i] == kUntouched);
        return;
    }
    // What the forms show for the bytes reads back as the same bytes.
    const QString shown = ipBytesToText(bytes.get());
    unsigned char again[4] = {};
    FUZZ_CHECK(IPTextToBytes(shown, again));
    FUZZ_CHECK(std::memcmp(again, bytes.get(), 4) == 0);
    FUZZ_CHECK(ipValueToText(BytesToIP(bytes.get())) == shown);
    unsigned char fromValue[4] = {};
    LongToIP(BytesToIP(bytes.get()), fromValue);
    FUZZ_CHECK(std::memcmp(fromValue, bytes.get(), 4) == 0);
}

void checkHexText(const QString& text)
{
    auto mac = std::make_unique<unsigned char[]>(6);
    std::memset(mac.get(), kUntouched, 6);
    if (!HexTextToBytes(text, mac.get())) {
        for (int i = 0; i < 6; ++i)
            FUZZ_CHECK(mac[i] == kUntouched);
        return;
    }
    const QString shown = macBytesToText(mac.get());
    FUZZ_CHECK(shown.size() == 12);
    unsigned char again[6] = {};
    FUZZ_CHECK(HexTextToBytes(shown, again));
    FUZZ_CHECK(std::memcmp(again, mac.get(), 6) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    checkIpText(text);
    checkHexText(text);
    // A phone field counts as a number only by its whole text.
    const int counted = phoneCountedLength(text);
    FUZZ_CHECK(counted == 0 || counted == text.size());
    return 0;
}
