// The clock record: the ranges the editor offers and the record it gives back.
#include "core/datetimerecord.h"

#include <QtTest>

namespace
{

// Copies exactly kSize bytes out of the record so the comparison covers the whole record and
// nothing past it.
QByteArray bytesOf(const DateTimeRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.bytes.data()), DateTimeRecord::kSize);
}

// Builds the seven raw bytes in the order the rows below assume: two-digit year, month, day,
// weekday, hour, minute, second. Every row passes values from 0 to 255, so each char() keeps its
// byte.
QByteArray clock(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    const char raw[7] = {char(year), char(month),  char(day),   char(weekday),
                         char(hour), char(minute), char(second)};
    return QByteArray(raw, 7);
}

} // namespace

class TestDateTimeRecord : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void daysOfMonth_data();
    void daysOfMonth();
    void forEditor_data();
    void forEditor();
};

// The February rows cover the leap rule: a year divisible by 4 is leap except a century, unless
// the century divides by 400 (2000 gives 29, 2100 gives 28). An out-of-range month is bounded
// first: 0 counts as January and 200 as December, both giving 31.
void TestDateTimeRecord::daysOfMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("January") << 2023 << 1 << 31;
    QTest::newRow("April") << 2023 << 4 << 30;
    QTest::newRow("December") << 2099 << 12 << 31;
    QTest::newRow("February") << 2023 << 2 << 28;
    QTest::newRow("February, leap year") << 2024 << 2 << 29;
    QTest::newRow("February 2000 (divisible by 400)") << 2000 << 2 << 29;
    QTest::newRow("February 2100 (not leap)") << 2100 << 2 << 28;
    QTest::newRow("month 0 as January") << 2023 << 0 << 31;
    QTest::newRow("month 200 as December") << 2023 << 200 << 31;
}

void TestDateTimeRecord::daysOfMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(daysInMonth(year, month), days);
    // The editor's day maximum must agree with daysInMonth for every row, so the day range offered
    // follows the same leap and month-bounding rule.
    QCOMPARE(DateTimeRecord::maximum(DateTimeRecord::Day, year, month), days);
}

// Each row pairs raw unit bytes with the record the editor should show. Each field is pulled to
// its nearest bound: year 0..99 (byte 24 is read as 2024, so 29 February is kept), month 1..12,
// day 1..the days of that month, weekday 0..6, hour 0..23, minute and second 0..59.
void TestDateTimeRecord::forEditor_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray valid = clock(24, 2, 29, 4, 23, 59, 59);
    QTest::newRow("valid stays") << valid << valid;
    QTest::newRow("lowest valid") << clock(0, 1, 1, 0, 0, 0, 0) << clock(0, 1, 1, 0, 0, 0, 0);
    QTest::newRow("year 99 is 2099") << clock(99, 12, 31, 6, 0, 0, 0) << clock(99, 12, 31, 6, 0, 0, 0);
    QTest::newRow("year byte above 99") << clock(100, 1, 1, 0, 0, 0, 0) << clock(99, 1, 1, 0, 0, 0, 0);
    QTest::newRow("year byte 255") << clock(255, 1, 1, 0, 0, 0, 0) << clock(99, 1, 1, 0, 0, 0, 0);
    QTest::newRow("month 0") << clock(24, 0, 15, 1, 8, 0, 0) << clock(24, 1, 15, 1, 8, 0, 0);
    QTest::newRow("month 13") << clock(24, 13, 15, 1, 8, 0, 0) << clock(24, 12, 15, 1, 8, 0, 0);
    QTest::newRow("day 0") << clock(24, 5, 0, 1, 8, 0, 0) << clock(24, 5, 1, 1, 8, 0, 0);
    QTest::newRow("day 32") << clock(24, 5, 32, 1, 8, 0, 0) << clock(24, 5, 31, 1, 8, 0, 0);
    QTest::newRow("April 31") << clock(24, 4, 31, 1, 8, 0, 0) << clock(24, 4, 30, 1, 8, 0, 0);
    QTest::newRow("February 30, leap") << clock(24, 2, 30, 1, 8, 0, 0) << clock(24, 2, 29, 1, 8, 0, 0);
    QTest::newRow("February 29, not leap") << clock(23, 2, 29, 1, 8, 0, 0) << clock(23, 2, 28, 1, 8, 0, 0);
    // The day follows the month as it is after bounding.
    QTest::newRow("day 31 of month 0") << clock(24, 0, 31, 1, 8, 0, 0) << clock(24, 1, 31, 1, 8, 0, 0);
    QTest::newRow("weekday 7") << clock(24, 5, 5, 7, 8, 0, 0) << clock(24, 5, 5, 6, 8, 0, 0);
    QTest::newRow("weekday 255") << clock(24, 5, 5, 255, 8, 0, 0) << clock(24, 5, 5, 6, 8, 0, 0);
    QTest::newRow("hour 24") << clock(24, 5, 5, 0, 24, 0, 0) << clock(24, 5, 5, 0, 23, 0, 0);
    QTest::newRow("minute and second 60") << clock(24, 5, 5, 0, 1, 60, 60) << clock(24, 5, 5, 0, 1, 59, 59);
    // Every field at 255 lands on its upper bound; the day ends at 31 because the month is bounded
    // to December first.
    QTest::newRow("all 255") << clock(255, 255, 255, 255, 255, 255, 255) << clock(99, 12, 31, 6, 23, 59, 59);
}

void TestDateTimeRecord::forEditor()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    // forEditor gets a writable pointer, so it works on a copy and record stays as the unit first
    // sent it.
    QByteArray unit = record;
    const DateTimeRecord shown = DateTimeRecord::forEditor(reinterpret_cast<unsigned char*>(unit.data()));
    QCOMPARE(bytesOf(shown).toHex(' '), expected.toHex(' '));
    // Of the unit's bytes only the day of the week changes, to the one shown.
    QByteArray left = record;
    // The expected unit bytes are the original ones with only the weekday replaced, so any other
    // byte written back to the unit fails the comparison.
    left[DateTimeRecord::DayOfWeek] = expected.at(DateTimeRecord::DayOfWeek);
    QCOMPARE(unit.toHex(' '), left.toHex(' '));
}

// No application object is created, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestDateTimeRecord)
#include "tst_datetimerecord.moc"
