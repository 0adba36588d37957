#pragma once

// Shared by the discovery and keep-alive tests: simulated units with
// distinct identities, the saved IP table, and the table's rows as the
// operator reads them. The window and the simulator come from GuiTestBase.

#include "dialogs/iptable.h"
#include "mainwindow/mainwindow.h"
#include "sim/simulator.h"

#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QtTest>

namespace scan
{

// Replaces a field's text the way the operator does, input mask and all.
inline void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->home(false);
    QTest::keyClicks(field, text);
}

// Replaces the text of the window's address field.
inline void typeAddress(MainWindow& w, const QString& text)
{
    typeInto(w.lineEditMW1, text);
}

// Unit i lives at 10.77.0.(10 + i) with its own name, serial and MAC.
inline sim::UnitSettings unit(int i)
{
    sim::UnitSettings u;
    u.address = QStringLiteral("10.77.0.%1").arg(10 + i);
    u.name = "Unit " + QByteArray::number(i);
    u.serial = QByteArray("\x00\x1a\x2b\x3c\x4d", 5) + char(i);
    u.mac = QByteArray("\x02\x00\x00\x00\x01", 5) + char(i + 1);
    u.firmware[0] = 1;
    u.firmware[1] = 4;
    u.firmware[2] = quint8(i);
    u.events = quint16(100 + i);
    return u;
}

// Writes kconf.ini in the working directory with the given entries (index,
// dotted address) and zeros elsewhere: the table that the next scan probes.
inline void writeIpTable(const QList<QPair<int, QString>>& entries)
{
    QByteArray table(80, '\0');
    for (const auto& e : entries) {
        const quint32 v = sim::addressValue(e.second);
        for (int b = 0; b < 4; ++b)
            table[4 * e.first + b] = char((v >> (24 - 8 * b)) & 0xFF);
    }
    QFile f(QStringLiteral("kconf.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(table), qint64(80));
}

// The four cells of a row joined by "|".
inline QString row(const MainWindow& w, int r)
{
    QStringList cells;
    for (int c = 0; c < 4; ++c) {
        const QTableWidgetItem* item = w.MainTable->item(r, c);
        cells << (item ? item->text() : QString());
    }
    return cells.join(QLatin1Char('|'));
}

// The row a unit makes when found at the given address text.
inline QString rowOf(const sim::UnitSettings& u, const QString& address = QString())
{
    return QStringLiteral("%1|%2|%3|%4.%5.%6")
        .arg(QString::fromLatin1(u.name.left(15).constData()))
        .arg(u.events)
        .arg(address.isEmpty() ? u.address : address)
        .arg(u.firmware[0])
        .arg(u.firmware[1])
        .arg(u.firmware[2]);
}

inline const QString kEmptyRow = QStringLiteral("|||");

// The identify requests the simulator received for one destination.
inline QList<sim::Received> identifyTo(const sim::Simulator& s, quint32 to)
{
    QList<sim::Received> out;
    for (const sim::Received& r : s.received(73, 0, 0))
        if (r.to == to)
            out.append(r);
    return out;
}

// An identify request: 73 and zeros, of the given length.
inline QByteArray identifyRequest(int length)
{
    QByteArray b(length, '\0');
    b[0] = 73;
    return b;
}

} // namespace scan
