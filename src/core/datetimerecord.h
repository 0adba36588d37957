#pragma once

#include <QtGlobal>

#include <array>

// A unit's clock: seven unsigned bytes holding plain numbers (not BCD). It
// travels at bytes 3 to 9 of the unit's answer to the clock read and at bytes
// 33 to 39 of the clock write.
struct DateTimeRecord {
    static constexpr int kSize = 7;
    // Byte 0 counts the years from this one.
    static constexpr int kBaseYear = 2000;

    enum Field { Year, Month, Day, DayOfWeek, Hour, Minute, Second };

    std::array<quint8, kSize> bytes{};

    static DateTimeRecord fromBytes(const unsigned char* data);
    void toBytes(unsigned char* out) const;

    void setField(Field f, int value) { bytes[f] = static_cast<quint8>(value); }

    // The values the clock editor offers for a field, in its own units (the
    // year as 2000 to 2099). The day ends with the month, which needs the
    // year and month; the other fields ignore them.
    static int minimum(Field f);
    static int maximum(Field f, int year = kBaseYear, int month = 1);

    // What the clock editor makes of a unit's record at data: the values it
    // shows and, unless the operator changes them, gives back to be written.
    // Every field comes to the nearer end of its range and the day to the
    // last day of its month, so that no impossible date or time goes to a
    // unit. A day of the week past Saturday becomes Saturday in data too:
    // the caller's record says what the editor shows.
    static DateTimeRecord forEditor(unsigned char* data);
};

// Days of a month of the Gregorian calendar; a month outside 1 to 12 is
// taken as the nearer of the two.
int daysInMonth(int year, int month);
