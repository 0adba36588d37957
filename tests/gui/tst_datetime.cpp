// The clock editor as a dialog of its own: its form, the record it shows and
// gives back, and the operator's keys and clicks.
#include "dialogs/datetime.h"
#include "gui/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace
{

QByteArray clock(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    // Each value becomes one byte through char(), so a value above 127, such as 255, becomes the
    // byte 0xFF. The year is kept as an offset: 24 shows as "2024" and 99 as "2099".
    const char raw[7] = {char(year), char(month),  char(day),   char(weekday),
                         char(hour), char(minute), char(second)};
    return QByteArray(raw, 7);
}

unsigned char* raw(QByteArray& bytes)
{
    // The pointer has to be writable because setData can also write into the caller's record, as
    // the weekday rows of shownAndGivenBack show (7 comes back as 6).
    return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray recordOf(DateTime& editor)
{
    // Nine bytes of 0xEE: one guard byte before and one after the seven that getData fills. A
    // write outside the record changes a guard byte.
    QByteArray out(9, char(0xEE));
    editor.getData(raw(out) + 1);
    // getData writes its 7 bytes and nothing around them.
    [&] {
        // QCOMPARE returns from its function on failure and needs one that returns void. The
        // lambda called at once gives it that inside a function that returns a QByteArray, and a
        // failure still fails the test.
        QCOMPARE(out.front(), char(0xEE));
        QCOMPARE(out.back(), char(0xEE));
    }();
    // Drops both guard bytes, leaving exactly the seven-byte record in clock's order.
    return out.mid(1, 7);
}

// What the operator reads: year, month, day, hour, minute, second, weekday.
QStringList shown(DateTime& editor)
{
    QStringList texts;
    // text() is read rather than value() so that the leading zero is checked too, e.g. "05" for
    // month 5.
    for (QSpinBox* box : {editor.spinBoxYe, editor.spinBoxMo, editor.spinBoxDa, editor.spinBoxHo,
                          editor.spinBoxMi, editor.spinBoxSe})
        texts << box->text();
    texts << editor.comboBoxD->currentText();
    return texts;
}

// Types a number over a box's text and ends it with Enter.
void replaceText(QSpinBox* box, const QString& text)
{
    // Focus makes the key events reach this box. selectAll makes the typed digits replace the old
    // text rather than add to it, and Return makes the box take the number at once.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// Each test builds its own editor, so no state passes between tests. Each _data slot feeds rows to
// the test of the same name through QFETCH.
class TestDateTime : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void shownAndGivenBack_data();
    void shownAndGivenBack();
    void keysAndClicks();
    void dayFollowsMonth();
    void endings_data();
    void endings();
};

void TestDateTime::form()
{
    DateTime unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("DateTime"));
    QVERIFY(!unnamed.isModal());

    DateTime editor(nullptr, "datumacas", true);
    QCOMPARE(editor.objectName(), QStringLiteral("datumacas"));
    QVERIFY(editor.isModal());
    QCOMPARE(editor.windowTitle(), QStringLiteral("Date & Time"));
    QVERIFY(!editor.windowIcon().isNull());
    QVERIFY(editor.width() >= 244 && editor.height() >= 187);
    // The size is 244 by 187 unless the layout's minimum size hint is larger in either direction.
    // A larger font can grow the window, but nothing shrinks it below the designed size.
    QCOMPARE(editor.size(), QSize(244, 187).expandedTo(editor.minimumSizeHint()));

    const QList<QPair<QLabel*, QString>> labels = {
        {editor.textLabel1, "year:"},         {editor.textLabel2, "month:"}, {editor.textLabel3, "day:"},
        {editor.textLabel4, "hour:"},         {editor.textLabel5, "min:"},   {editor.textLabel6, "sec:"},
        {editor.textLabel1_2, "Day in week:"}};
    for (const auto& [label, text] : labels)
        QCOMPARE(label->text(), text);

    QStringList days;
    for (int i = 0; i < editor.comboBoxD->count(); ++i)
        days << editor.comboBoxD->itemText(i);
    QCOMPARE(days,
             QStringList({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
    // Not editable: the weekday can only be one of the seven items, with Sunday at index 0.
    QVERIFY(!editor.comboBoxD->isEditable());

    // Only real dates and times: day 1 to the month's end, hour 0 to 23.
    const QList<std::tuple<QSpinBox*, int, int>> ranges = {
        {editor.spinBoxYe, 2000, 2099}, {editor.spinBoxMo, 1, 12}, {editor.spinBoxDa, 1, 31},
        {editor.spinBoxHo, 0, 23},      {editor.spinBoxMi, 0, 59}, {editor.spinBoxSe, 0, 59}};
    // The day's upper end is 31 here because, before any record, the month box is at 1 and January
    // has 31 days. dayFollowsMonth shows this upper end moving with the month.
    for (const auto& [box, low, high] : ranges) {
        QCOMPARE(box->minimum(), low);
        QCOMPARE(box->maximum(), high);
        QCOMPARE(box->singleStep(), 1);
        QVERIFY(!box->wrapping());
        QVERIFY(box->suffix().isEmpty());
        // Before any record the boxes hold the lower ends of their ranges.
        QCOMPARE(box->value(), low);
    }
    QCOMPARE(editor.comboBoxD->currentIndex(), 0);
    QCOMPARE(editor.spinBoxYe->minimumWidth(), 50);
    QCOMPARE(editor.spinBoxHo->minimumWidth(), 50);

    const QList<QPair<QPushButton*, QString>> buttons = {{editor.pushButtonDT1, "&Apply"},
                                                         {editor.pushButtonDT2, "&Cancel"}};
    for (const auto& [button, text] : buttons) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->icon().isNull());
        // With autoDefault off, the Return that replaceText sends in a spin box does not end the
        // dialog; keysAndClicks goes on after each Return.
        QVERIFY(!button->autoDefault());
        QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(button->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // Height is fixed at 30 by equal minimum and maximum, and width is at least 70.
        QCOMPARE(button->minimumSize(), QSize(70, 30));
        QCOMPARE(button->maximumSize(), QSize(32767, 30));
    }

    QLayout* top = editor.layout();
    QCOMPARE(top->objectName(), QStringLiteral("DateTimeLayout"));
    QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(top->spacing(), 6);
    QCOMPARE(top->count(), 4);
}

void TestDateTime::shownAndGivenBack_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts");
    // back is what getData gives after setData. callerAfter is what the caller's own array holds
    // after setData.
    QTest::addColumn<QByteArray>("back");
    QTest::addColumn<QByteArray>("callerAfter");
    // clang-format off
    const QByteArray plain = clock(24, 5, 9, 3, 7, 10, 9);
    QTest::newRow("two digits below 10")
        << plain << QStringList{"2024", "05", "09", "07", "10", "09", "Wednesday"} << plain << plain;
    const QByteArray wide = clock(99, 12, 31, 6, 23, 59, 59);
    QTest::newRow("upper ends")
        << wide << QStringList{"2099", "12", "31", "23", "59", "59", "Saturday"} << wide << wide;
    const QByteArray low = clock(0, 1, 1, 0, 0, 0, 0);
    QTest::newRow("lower ends")
        << low << QStringList{"2000", "01", "01", "00", "00", "00", "Sunday"} << low << low;
    QTest::newRow("leap day")
        << clock(24, 2, 29, 4, 12, 0, 0) << QStringList{"2024", "02", "29", "12", "00", "00", "Thursday"}
        << clock(24, 2, 29, 4, 12, 0, 0) << clock(24, 2, 29, 4, 12, 0, 0);
    // A weekday above 6 is bounded to 6 (Saturday) both on screen and in the caller's array. Other
    // out-of-range fields change only on screen and in the returned record, as the year byte 100
    // row shows: back 99, caller still 100.
    QTest::newRow("weekday 7 is Saturday, in the caller's record too")
        << clock(24, 5, 9, 7, 7, 10, 9) << QStringList{"2024", "05", "09", "07", "10", "09", "Saturday"}
        << clock(24, 5, 9, 6, 7, 10, 9) << clock(24, 5, 9, 6, 7, 10, 9);
    QTest::newRow("weekday 255")
        << clock(24, 5, 9, 255, 7, 10, 9) << QStringList{"2024", "05", "09", "07", "10", "09", "Saturday"}
        << clock(24, 5, 9, 6, 7, 10, 9) << clock(24, 5, 9, 6, 7, 10, 9);
    // Other values out of range are bounded on screen only.
    QTest::newRow("year byte 100")
        << clock(100, 5, 9, 1, 7, 10, 9) << QStringList{"2099", "05", "09", "07", "10", "09", "Monday"}
        << clock(99, 5, 9, 1, 7, 10, 9) << clock(100, 5, 9, 1, 7, 10, 9);
    QTest::newRow("month 0, day 0")
        << clock(24, 0, 0, 1, 7, 10, 9) << QStringList{"2024", "01", "01", "07", "10", "09", "Monday"}
        << clock(24, 1, 1, 1, 7, 10, 9) << clock(24, 0, 0, 1, 7, 10, 9);
    // Each field is bounded to its own upper end: day 32 becomes 31, hour 24 becomes 23, and
    // minute 60 and second 200 become 59.
    QTest::newRow("day 32, hour 24, minute and second 60")
        << clock(24, 1, 32, 2, 24, 60, 200) << QStringList{"2024", "01", "31", "23", "59", "59", "Tuesday"}
        << clock(24, 1, 31, 2, 23, 59, 59) << clock(24, 1, 32, 2, 24, 60, 200);
    // 2023 is not a leap year, so day 30 becomes 28, while the leap day row keeps 29 in 2024.
    QTest::newRow("February 30")
        << clock(23, 2, 30, 2, 1, 2, 3) << QStringList{"2023", "02", "28", "01", "02", "03", "Tuesday"}
        << clock(23, 2, 28, 2, 1, 2, 3) << clock(23, 2, 30, 2, 1, 2, 3);
    // The caller's array changes only in its weekday byte, from 255 to 6.
    QTest::newRow("everything 255")
        << clock(255, 255, 255, 255, 255, 255, 255) << QStringList{"2099", "12", "31", "23", "59", "59", "Saturday"}
        << clock(99, 12, 31, 6, 23, 59, 59) << clock(255, 255, 255, 6, 255, 255, 255);
    // clang-format on
}

void TestDateTime::shownAndGivenBack()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, back);
    QFETCH(QByteArray, callerAfter);

    DateTime editor;
    // A second record shows over the first as if alone.
    QByteArray first = clock(30, 3, 31, 1, 5, 5, 5);
    // The first record is 31 March 2030. If a record such as February 30 shows as 28 after it, the
    // day's range follows the new record, not one left over from the first.
    editor.setData(raw(first));
    editor.setData(raw(record));
    // Comparing hex strings makes a failure print readable bytes.
    QCOMPARE(record.toHex(' '), callerAfter.toHex(' '));
    QCOMPARE(shown(editor), texts);
    QCOMPARE(recordOf(editor).toHex(' '), back.toHex(' '));
}

void TestDateTime::keysAndClicks()
{
    DateTime editor(nullptr, "datumacas", true);
    QByteArray record = clock(24, 9, 30, 1, 9, 59, 58);
    editor.setData(raw(record));
    const int result = execWith(editor, [](DateTime* d) {
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Up and down step by one and stop at the ends.
        d->spinBoxSe->setFocus();
        // From 58, two Ups give 59 and then stay at 59 because the box does not wrap.
        QTest::keyClick(d->spinBoxSe, Qt::Key_Up);
        QTest::keyClick(d->spinBoxSe, Qt::Key_Up);
        QCOMPARE(d->spinBoxSe->text(), QStringLiteral("59"));
        d->spinBoxHo->setFocus();
        QTest::keyClick(d->spinBoxHo, Qt::Key_Up);
        QCOMPARE(d->spinBoxHo->text(), QStringLiteral("10"));
        QTest::keyClick(d->spinBoxHo, Qt::Key_Down);
        QCOMPARE(d->spinBoxHo->text(), QStringLiteral("09"));
        // Typed numbers, with and without the leading zero shown.
        replaceText(d->spinBoxMi, QStringLiteral("7"));
        QCOMPARE(d->spinBoxMi->text(), QStringLiteral("07"));
        replaceText(d->spinBoxDa, QStringLiteral("14"));
        QCOMPARE(d->spinBoxDa->text(), QStringLiteral("14"));
        replaceText(d->spinBoxMo, QStringLiteral("11"));
        QCOMPARE(d->spinBoxMo->value(), 11);
        QCOMPARE(d->spinBoxMo->text(), QStringLiteral("11"));
        replaceText(d->spinBoxYe, QStringLiteral("2031"));
        QCOMPARE(d->spinBoxYe->value(), 2031);
        replaceText(d->spinBoxHo, QStringLiteral("24"));
        // 24 lies above the hour range, so the box does not take it. Only that the value is not 24
        // is checked.
        QVERIFY(d->spinBoxHo->value() != 24);
        replaceText(d->spinBoxHo, QStringLiteral("23"));
        QCOMPARE(d->spinBoxHo->value(), 23);
        // The day of the week is the operator's own choice.
        d->comboBoxD->setFocus();
        // The record's weekday 1 is Monday, so two Downs reach Wednesday, index 3.
        QTest::keyClick(d->comboBoxD, Qt::Key_Down);
        QTest::keyClick(d->comboBoxD, Qt::Key_Down);
        QCOMPARE(d->comboBoxD->currentText(), QStringLiteral("Wednesday"));
        // A number still being typed counts when Apply is pressed.
        d->spinBoxSe->setFocus();
        d->spinBoxSe->selectAll();
        QTest::keyClicks(d->spinBoxSe, QStringLiteral("31"));
        // Alt+A is the mnemonic of "&Apply". The "31" in the seconds box has had no Return, yet
        // the record below holds 31.
        QTest::keyClick(d, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!d->isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Year 31 (2031), month 11, day 14, weekday 3, hour 23, minute 7, second 31: every change
    // above, with none lost.
    QCOMPARE(recordOf(editor).toHex(' '), clock(31, 11, 14, 3, 23, 7, 31).toHex(' '));
}

// The day stays inside the month as the operator changes month or year.
void TestDateTime::dayFollowsMonth()
{
    DateTime editor(nullptr, "datumacas", true);
    // 31 January 2024, a leap year, so February allows 29.
    QByteArray record = clock(24, 1, 31, 3, 12, 0, 0);
    editor.setData(raw(record));
    execWith(editor, [](DateTime* d) {
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->spinBoxMo->setFocus();
        QTest::keyClick(d->spinBoxMo, Qt::Key_Up);
        // Month up to February: day 31 is bounded to 29, and 29 becomes the upper end.
        QCOMPARE(d->spinBoxDa->text(), QStringLiteral("29"));
        QCOMPARE(d->spinBoxDa->maximum(), 29);
        d->spinBoxYe->setFocus();
        QTest::keyClick(d->spinBoxYe, Qt::Key_Down);
        // Year down to 2023: February has 28 days, so the day drops again.
        QCOMPARE(d->spinBoxDa->text(), QStringLiteral("28"));
        // Typing a day past the month's end is not taken.
        replaceText(d->spinBoxDa, QStringLiteral("31"));
        QVERIFY(d->spinBoxDa->value() <= 28);
        // A longer month allows the longer days again.
        d->spinBoxMo->setFocus();
        QTest::keyClick(d->spinBoxMo, Qt::Key_Up);
        // March has 31 days, so the upper end returns to 31.
        QCOMPARE(d->spinBoxDa->maximum(), 31);
        replaceText(d->spinBoxDa, QStringLiteral("31"));
        QCOMPARE(d->spinBoxDa->text(), QStringLiteral("31"));
        QTest::mouseClick(d->pushButtonDT1, Qt::LeftButton);
    });
    // Weekday 3 stays as it was, though the date moved: the weekday is not worked out from the
    // date.
    QCOMPARE(recordOf(editor).toHex(' '), clock(23, 3, 31, 3, 12, 0, 0).toHex(' '));
}

void TestDateTime::endings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Apply") << "accept" << int(QDialog::Accepted);
    QTest::newRow("Alt+A") << "alt+a" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "reject" << int(QDialog::Rejected);
    QTest::newRow("Alt+C") << "alt+c" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    // Only the two Apply rows accept. Cancel, Alt+C, Escape and closing the window all reject.
    QTest::newRow("window closed") << "close" << int(QDialog::Rejected);
}

void TestDateTime::endings()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    DateTime editor(nullptr, "datumacas", true);
    QByteArray record = clock(24, 5, 9, 3, 7, 10, 9);
    editor.setData(raw(record));
    const int got = execWith(editor, [how](DateTime* d) {
        // The editor tests nothing: Apply takes an unchanged record at once.
        endDialog(d, how, d->pushButtonDT1, d->pushButtonDT2, d->spinBoxYe);
    });
    QCOMPARE(got, result);
    // The record read back equals the one set for every ending, rejected ones too: rejecting
    // leaves the boxes as setData filled them.
    QCOMPARE(recordOf(editor).toHex(' '), clock(24, 5, 9, 3, 7, 10, 9).toHex(' '));
}

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDateTime)
#include "tst_datetime.moc"
