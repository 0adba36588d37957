/*
 * Builds the clock editor: year, month and day spin boxes in one column, hour, minute and second
 * in another, a day-of-week list, and Apply and Cancel buttons. Each spin box takes its range from
 * DateTimeRecord, and every value change calls actualize, which fits the day's maximum to the
 * month and year shown and adds leading zeros. setData loads a 7-byte record through
 * DateTimeRecord::forEditor. getData writes the shown values back through a DateTimeRecord, with
 * the year stored as its offset from kBaseYear.
 */
#include "datetime.h"
#include "messages/formbutton.h"

#include "core/datetimerecord.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Nested layouts get zero margins; only the dialog's top layout keeps its 11-pixel border.
template <class Box> Box* makeLayout(const char* name)
{
    auto* box = new Box();
    box->setObjectName(QString::fromLatin1(name));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, QBoxLayout* into)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    into->addWidget(label);
    return label;
}

QSpinBox* makeSpinBox(QWidget* parent, const char* name, DateTimeRecord::Field field, QBoxLayout* into)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range comes from DateTimeRecord. For the day box, actualize later narrows the maximum to
    // the month shown.
    box->setRange(DateTimeRecord::minimum(field), DateTimeRecord::maximum(field));
    box->setSingleStep(1);
    box->setWrapping(false);
    // The value changes when the operator has finished a number: the
    // leading zero that follows a change must not land between the digits
    // being typed ("31" would become 13).
    box->setKeyboardTracking(false);
    into->addWidget(box);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    QPushButton* b = makeFormButton(parent, name, icon, QSize(70, 30), QSize(32767, 30));
    b->setAutoDefault(false);
    return b;
}

} // namespace

DateTime::DateTime(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "DateTime"));
    setModal(modal);
    setWindowIcon(collectionIcon("stock_form-time-field.png"));

    DateTimeLayout = new QVBoxLayout(this);
    DateTimeLayout->setObjectName("DateTimeLayout");
    DateTimeLayout->setContentsMargins(11, 11, 11, 11);
    DateTimeLayout->setSpacing(6);

    layout56 = makeLayout<QHBoxLayout>("layout56");
    layout55 = makeLayout<QVBoxLayout>("layout55");
    textLabel1 = makeLabel(this, "textLabel1", layout55);
    textLabel2 = makeLabel(this, "textLabel2", layout55);
    textLabel3 = makeLabel(this, "textLabel3", layout55);
    layout56->addLayout(layout55);

    layout54 = makeLayout<QVBoxLayout>("layout54");
    spinBoxYe = makeSpinBox(this, "spinBoxYe", DateTimeRecord::Year, layout54);
    spinBoxYe->setMinimumWidth(50);
    spinBoxMo = makeSpinBox(this, "spinBoxMo", DateTimeRecord::Month, layout54);
    spinBoxDa = makeSpinBox(this, "spinBoxDa", DateTimeRecord::Day, layout54);
    layout56->addLayout(layout54);
    layout56->addItem(new QSpacerItem(95, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    layout52 = makeLayout<QVBoxLayout>("layout52");
    textLabel4 = makeLabel(this, "textLabel4", layout52);
    textLabel5 = makeLabel(this, "textLabel5", layout52);
    textLabel6 = makeLabel(this, "textLabel6", layout52);
    layout56->addLayout(layout52);

    layout53 = makeLayout<QVBoxLayout>("layout53");
    spinBoxHo = makeSpinBox(this, "spinBoxHo", DateTimeRecord::Hour, layout53);
    spinBoxHo->setMinimumWidth(50);
    spinBoxMi = makeSpinBox(this, "spinBoxMi", DateTimeRecord::Minute, layout53);
    spinBoxSe = makeSpinBox(this, "spinBoxSe", DateTimeRecord::Second, layout53);
    layout56->addLayout(layout53);
    DateTimeLayout->addLayout(layout56);

    layout21 = makeLayout<QHBoxLayout>("layout21");
    textLabel1_2 = makeLabel(this, "textLabel1_2", layout21);
    comboBoxD = new QComboBox(this);
    comboBoxD->setObjectName("comboBoxD");
    comboBoxD->setEditable(false);
    layout21->addWidget(comboBoxD);
    layout21->addItem(new QSpacerItem(21, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    DateTimeLayout->addLayout(layout21);

    DateTimeLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    layout185 = makeLayout<QHBoxLayout>("layout185");
    pushButtonDT1 = makeButton(this, "pushButtonDT1", "start.png");
    layout185->addWidget(pushButtonDT1);
    layout185->addItem(new QSpacerItem(90, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonDT2 = makeButton(this, "pushButtonDT2", "stop.png");
    layout185->addWidget(pushButtonDT2);
    DateTimeLayout->addLayout(layout185);

    languageChange();
    resize(QSize(244, 187).expandedTo(minimumSizeHint()));

    connect(pushButtonDT2, &QPushButton::clicked, this, &DateTime::reject);
    connect(pushButtonDT1, &QPushButton::clicked, this, &DateTime::accept);
    // Every spin box calls actualize, so any change refreshes both the day's limit and the zero
    // prefixes.
    for (QSpinBox* box : {spinBoxDa, spinBoxHo, spinBoxMi, spinBoxSe, spinBoxMo, spinBoxYe})
        connect(box, &QSpinBox::valueChanged, this, &DateTime::actualize);
}

void DateTime::setData(unsigned char* data)
{
    if (!data)
        return;
    // The values shown come from DateTimeRecord::forEditor, not straight from the caller's bytes.
    const DateTimeRecord shown = DateTimeRecord::forEditor(data);
    // The stored year is an offset, so a byte of 24 shows as kBaseYear + 24.
    spinBoxYe->setValue(DateTimeRecord::kBaseYear + shown.bytes[DateTimeRecord::Year]);
    spinBoxMo->setValue(shown.bytes[DateTimeRecord::Month]);
    // The month and year set above have already bounded the day.
    spinBoxDa->setValue(shown.bytes[DateTimeRecord::Day]);
    // The list index is the day of the week, with Sunday at 0, in the order languageChange fills
    // the list.
    comboBoxD->setCurrentIndex(shown.bytes[DateTimeRecord::DayOfWeek]);
    spinBoxHo->setValue(shown.bytes[DateTimeRecord::Hour]);
    spinBoxMi->setValue(shown.bytes[DateTimeRecord::Minute]);
    spinBoxSe->setValue(shown.bytes[DateTimeRecord::Second]);
    // Called directly because setValue emits nothing when a box already holds that value, and the
    // prefixes and the day's limit must still be right.
    actualize();
}

void DateTime::getData(unsigned char* cas)
{
    if (!cas)
        return;
    DateTimeRecord record;
    // Each value goes in through setField. The year goes back as its offset, so a shown kBaseYear
    // + 24 stores 24.
    record.setField(DateTimeRecord::Year, spinBoxYe->value() - DateTimeRecord::kBaseYear);
    record.setField(DateTimeRecord::Month, spinBoxMo->value());
    record.setField(DateTimeRecord::Day, spinBoxDa->value());
    record.setField(DateTimeRecord::DayOfWeek, comboBoxD->currentIndex());
    record.setField(DateTimeRecord::Hour, spinBoxHo->value());
    record.setField(DateTimeRecord::Minute, spinBoxMi->value());
    record.setField(DateTimeRecord::Second, spinBoxSe->value());
    // Writes the record into the caller's buffer, which must hold the 7 bytes of a clock record.
    record.toBytes(cas);
}

// Narrowing the maximum clamps the day: with a month of 30 days shown, a day of 31 drops to 30 and
// triggers another call. Changing a prefix emits no valueChanged, so the calls do not loop.
void DateTime::actualize()
{
    // Changing the maximum may move the day, which comes back here; by then
    // the maximum is already in place.
    spinBoxDa->setMaximum(
        DateTimeRecord::maximum(DateTimeRecord::Day, spinBoxYe->value(), spinBoxMo->value()));
    // The zero is a prefix, not part of the value: 7 shows as 07 while value() stays 7. The year
    // box gets no prefix.
    for (QSpinBox* box : {spinBoxMo, spinBoxDa, spinBoxHo, spinBoxMi, spinBoxSe})
        box->setPrefix(box->value() < 10 ? QStringLiteral("0") : QString());
}

void DateTime::languageChange()
{
    setWindowTitle(tr("Date & Time"));
    textLabel1->setText(tr("year:"));
    textLabel2->setText(tr("month:"));
    textLabel3->setText(tr("day:"));
    textLabel4->setText(tr("hour:"));
    textLabel5->setText(tr("min:"));
    textLabel6->setText(tr("sec:"));
    textLabel1_2->setText(tr("Day in week:"));
    // Rebuilding the list keeps the day the operator chose.
    const int chosen = std::max(comboBoxD->currentIndex(), 0);
    comboBoxD->clear();
    // QT_TR_NOOP only marks the names for translation; tr translates each one as it is added.
    static const char* const kDays[] = {
        QT_TR_NOOP("Sunday"),   QT_TR_NOOP("Monday"), QT_TR_NOOP("Tuesday"), QT_TR_NOOP("Wednesday"),
        QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"), QT_TR_NOOP("Saturday")};
    for (const char* day : kDays)
        comboBoxD->addItem(tr(day));
    comboBoxD->setCurrentIndex(chosen);
    pushButtonDT1->setText(tr("&Apply"));
    pushButtonDT2->setText(tr("&Cancel"));
}
