// A unit's clock record of any bytes: what the editor makes of it is always
// a real date and time, and making it again changes nothing.
#include "core/datetimerecord.h"

#include "fuzzcheck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char raw[DateTimeRecord::kSize] = {};
    std::memcpy(raw, data, qMin<size_t>(size, sizeof raw));
    const DateTimeRecord record = DateTimeRecord::fromBytes(raw);
    const DateTimeRecord shown = record.normalised();

    const int year = DateTimeRecord::kBaseYear + shown.bytes[DateTimeRecord::Year];
    const int month = shown.bytes[DateTimeRecord::Month];
    FUZZ_CHECK(month >= 1 && month <= 12);
    FUZZ_CHECK(shown.bytes[DateTimeRecord::Day] >= 1 && shown.bytes[DateTimeRecord::Day] <= daysInMonth(year, month));
    FUZZ_CHECK(shown.bytes[DateTimeRecord::Hour] <= 23);
    FUZZ_CHECK(shown.bytes[DateTimeRecord::Minute] <= 59);
    FUZZ_CHECK(shown.bytes[DateTimeRecord::Second] <= 59);
    FUZZ_CHECK(shown.normalised().bytes == shown.bytes);

    unsigned char back[DateTimeRecord::kSize + 1];
    back[DateTimeRecord::kSize] = 0x5A;
    record.toBytes(back);
    FUZZ_CHECK(std::memcmp(back, raw, DateTimeRecord::kSize) == 0);
    FUZZ_CHECK(back[DateTimeRecord::kSize] == 0x5A);
    return 0;
}
