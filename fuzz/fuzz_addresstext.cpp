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

// A parser writes exactly its width of bytes on success and none on failure,
// and what the forms show for the bytes reads back as the same bytes.
// Returns the bytes, or nothing when the text was refused.
template <typename Parse, typename Show>
std::unique_ptr<unsigned char[]> checkParser(const QString& text, int width, Parse parse, Show show)
{
    auto bytes = std::make_unique<unsigned char[]>(width);
    std::memset(bytes.get(), kUntouched, width);
    if (!parse(text, bytes.get())) {
        for (int i = 0; i < width; ++i)
            FUZZ_CHECK(bytes[i] == kUntouched);
        return nullptr;
    }
    auto again = std::make_unique<unsigned char[]>(width);
    FUZZ_CHECK(parse(show(bytes.get()), again.get()));
    FUZZ_CHECK(std::memcmp(again.get(), bytes.get(), width) == 0);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);

    if (const auto ip = checkParser(text, 4, IPTextToBytes, ipBytesToText)) {
        FUZZ_CHECK(ipValueToText(BytesToIP(ip.get())) == ipBytesToText(ip.get()));
        unsigned char fromValue[4] = {};
        LongToIP(BytesToIP(ip.get()), fromValue);
        FUZZ_CHECK(std::memcmp(fromValue, ip.get(), 4) == 0);
    }
    if (const auto mac = checkParser(text, 6, HexTextToBytes, macBytesToText))
        FUZZ_CHECK(macBytesToText(mac.get()).size() == 12);

    // A phone field counts as a number only by its whole text.
    const int counted = phoneCountedLength(text);
    FUZZ_CHECK(counted == 0 || counted == text.size());
    return 0;
}
