/*
 * Holds the seven clock bytes and gives the clock editor its range for each field. kRanges holds
 * fixed bounds in field order, and maximum swaps the day's bound for daysInMonth. forEditor clamps
 * the year, then the month, then the day against that clamped year and month, so the day never
 * exceeds its month. It also writes the clamped day of the week back into the caller's bytes.
 */
#include "datetimerecord.h"

#include <algorithm>

namespace
{

struct FieldRange {
    int minimum;
    int maximum;
};

// The day's upper end here is that of the longest month.
constexpr FieldRange kRanges[DateTimeRecord::kSize] = {
    {DateTimeRecord::kBaseYear, DateTimeRecord::kBaseYear + 99}, // year: two digits on the unit
    {1, 12},                                                     // month
    {1, 31},                                                     // day
    {0, 6},                                                      // day of the week, 0 Sunday
    {0, 23},                                                     // hour
    {0, 59},                                                     // minute
    {0, 59},                                                     // second
};

} // namespace

DateTimeRecord DateTimeRecord::fromBytes(const unsigned char* data)
{
    DateTimeRecord record;
    // Reads exactly kSize bytes, so data must hold at least that many.
    std::copy(data, data + kSize, record.bytes.begin());
    return record;
}

void DateTimeRecord::toBytes(unsigned char* out) const
{
    std::copy(bytes.begin(), bytes.end(), out);
}

int DateTimeRecord::minimum(Field f)
{
    return kRanges[f].minimum;
}

int DateTimeRecord::maximum(Field f, int year, int month)
{
    if (f == Day)
        return daysInMonth(year, month);
    return kRanges[f].maximum;
}

DateTimeRecord DateTimeRecord::forEditor(unsigned char* data)
{
    const DateTimeRecord unit = fromBytes(data);
    // The year and month defaults only matter for Day, the one field whose maximum uses them.
    const auto clamped = [](Field f, int value, int year = kBaseYear, int month = 1) {
        return std::clamp(value, minimum(f), maximum(f, year, month));
    };
    DateTimeRecord out;
    // The byte is an offset, so it is clamped as a full year and stored back as an offset.
    // Example: byte 150 gives 2150, clamped to 2099, stored as 99.
    const int year = clamped(Year, kBaseYear + unit.bytes[Year]);
    const int month = clamped(Month, unit.bytes[Month]);
    out.setField(Year, year - kBaseYear);
    out.setField(Month, month);
    // Example: year 2023, month 2, day 31 gives 28; in 2024 it gives 29.
    out.setField(Day, clamped(Day, unit.bytes[Day], year, month));
    for (Field f : {DayOfWeek, Hour, Minute, Second})
        out.setField(f, clamped(f, unit.bytes[f]));
    data[DayOfWeek] = out.bytes[DayOfWeek];
    return out;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is leap through the 400 rule, while 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Month 0 becomes January and 13 becomes December before the table lookup.
    month = std::clamp(month, 1, 12);
    return month == 2 && leap ? 29 : kDays[month - 1];
}
