// A unit's clock record of any bytes, as the clock editor takes it: what it
// shows, and what the clock write sends back when the operator accepts it
// unchanged, is a real date and time that keeps every value the unit gave
// in range; taking it again changes nothing; and of the unit's bytes only an
// impossible day of the week changes, to the one shown.
#include "core/datetimerecord.h"

#include "fuzzcheck.h"

#include <algorithm>
#include <vector>

namespace
{

using R = DateTimeRecord;

bool inRange(R::Field f, int value, int year = R::kBaseYear, int month = 1)
{
    return value >= R::minimum(f) && value <= R::maximum(f, year, month);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the record's bytes, so that the sanitizer sees any byte read
    // or written beside them.
    std::vector<unsigned char> unit(R::kSize, 0);
    std::copy(data, data + std::min<size_t>(size, R::kSize), unit.begin());
    const std::vector<unsigned char> received = unit;

    const R shown = R::forEditor(unit.data());

    const int year = R::kBaseYear + shown.bytes[R::Year];
    const int month = shown.bytes[R::Month];
    FUZZ_CHECK(inRange(R::Year, year));
    FUZZ_CHECK(inRange(R::Month, month));
    FUZZ_CHECK(inRange(R::Day, shown.bytes[R::Day], year, month));
    for (R::Field f : {R::DayOfWeek, R::Hour, R::Minute, R::Second})
        FUZZ_CHECK(inRange(f, shown.bytes[f]));

    // A value already in range is shown as the unit gave it.
    if (inRange(R::Year, R::kBaseYear + received[R::Year]))
        FUZZ_CHECK(shown.bytes[R::Year] == received[R::Year]);
    if (inRange(R::Month, received[R::Month])) {
        FUZZ_CHECK(shown.bytes[R::Month] == received[R::Month]);
        if (inRange(R::Day, received[R::Day], year, month))
            FUZZ_CHECK(shown.bytes[R::Day] == received[R::Day]);
    }
    for (R::Field f : {R::DayOfWeek, R::Hour, R::Minute, R::Second})
        if (inRange(f, received[f]))
            FUZZ_CHECK(shown.bytes[f] == received[f]);

    // The caller's record: the day of the week as shown, the rest untouched.
    for (int i = 0; i < R::kSize; ++i)
        FUZZ_CHECK(unit[size_t(i)] == (i == R::DayOfWeek ? shown.bytes[R::DayOfWeek] : received[size_t(i)]));

    // What the clock write carries, and that record shown once more.
    std::vector<unsigned char> sent(R::kSize, 0);
    shown.toBytes(sent.data());
    FUZZ_CHECK(std::equal(sent.begin(), sent.end(), shown.bytes.begin()));
    std::vector<unsigned char> again = sent;
    FUZZ_CHECK(R::forEditor(again.data()).bytes == shown.bytes);
    FUZZ_CHECK(again == sent);
    return 0;
}
