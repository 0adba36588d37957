/*
 * Checks the two progress windows, Download and Writing: their form texts, their starting bar, and
 * how SetProg and UpdateBar move a bar. The bar test gives both windows the same two steps from
 * one table and expects the same final value from each. A Writing window closed with Escape is
 * only hidden, and a later upload reuses it with a fresh bar.
 */
#include "messages/download.h"
#include "messages/writing.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

class TestProgress : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void download();
    void writing();
    void bar_data();
    void bar();
    void hiddenWritingMeansClosed();
};

void TestProgress::download()
{
    Download d;
    QCOMPARE(d.objectName(), QStringLiteral("Download"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Scaning..."));
    QCOMPARE(d.progressBarSC2->value(), 50);
    QCOMPARE(d.progressBarSC2->maximum(), 100);
    // SetText is accepted, yet the window has no label at all, so the text is shown nowhere.
    d.SetText(QStringLiteral("ignored"));
    QCOMPARE(d.findChildren<QLabel*>().size(), 0);
    // SetProg(position, total) sets the bar's maximum to the total and its value to the position.
    d.SetProg(0, 19);
    QCOMPARE(d.progressBarSC2->maximum(), 19);
    QCOMPARE(d.progressBarSC2->value(), 0);
    d.SetProg(19, 19);
    QCOMPARE(d.progressBarSC2->value(), 19);

    Download named(nullptr, "mse", true);
    QCOMPARE(named.objectName(), QStringLiteral("mse"));
    QVERIFY(named.isModal());
}

void TestProgress::writing()
{
    Writing w;
    QCOMPARE(w.objectName(), QStringLiteral("Writing"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Writing..."));
    QCOMPARE(w.textLabelWR2->text(), QStringLiteral("Uploading new Firmware into Kelo device."));
    QCOMPARE(w.progressBarWF3->value(), 50);
    w.SetVersion(QStringLiteral("Uploading new Firmware into Norvane.<br>Firmware version: 1.2.3"));
    QCOMPARE(w.textLabelWR2->text(),
             QStringLiteral("Uploading new Firmware into Norvane.<br>Firmware version: 1.2.3"));
    // The automatic format lets the <br>, which comes before any line feed, render as a line
    // break.
    QCOMPARE(w.textLabelWR2->textFormat(), Qt::AutoText);
}

void TestProgress::bar_data()
{
    // Two steps on one bar: (first position, first total), then (position,
    // total); the bar's value after both (-1: empty).
    QTest::addColumn<int>("firstNow");
    QTest::addColumn<int>("firstTotal");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("value");

    QTest::newRow("a full bar is emptied by position 0") << 10 << 10 << 0 << 10 << 0;
    QTest::newRow("a smaller total below the position empties first") << 80 << 100 << 0 << 5 << 0;
    QTest::newRow("a position beyond the total leaves a full bar") << 10 << 10 << 11 << 10 << 10;
    // Here the total 5 drops below the earlier position 50, which empties the bar to -1, and the
    // new position 7 lies beyond 5, so it is not taken either.
    QTest::newRow("a position beyond a smaller total leaves an empty bar") << 50 << 100 << 7 << 5 << -1;
    QTest::newRow("a negative position is ignored") << 4 << 10 << -3 << 10 << 4;
    QTest::newRow("a larger total keeps the position") << 4 << 10 << 4 << 40 << 4;
}

void TestProgress::bar()
{
    QFETCH(int, firstNow);
    QFETCH(int, firstTotal);
    QFETCH(int, now);
    QFETCH(int, total);
    QFETCH(int, value);

    Download d;
    d.SetProg(firstNow, firstTotal);
    d.SetProg(now, total);
    QCOMPARE(d.progressBarSC2->value(), value);

    Writing w;
    w.UpdateBar(unsigned(firstNow), unsigned(firstTotal));
    // Writing takes unsigned values, so the row with a negative position is checked on Download
    // only.
    if (now >= 0) {
        w.UpdateBar(unsigned(now), unsigned(total));
        QCOMPARE(w.progressBarWF3->value(), value);
    }
}

void TestProgress::hiddenWritingMeansClosed()
{
    Writing w(nullptr, "Wri", false);
    w.UpdateBar(0, 40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Escape hides the window rather than deleting it, so the same object serves the next upload.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTRY_VERIFY(w.isHidden());
    // A later upload reuses the window: the bar starts empty again.
    w.UpdateBar(40, 40);
    w.UpdateBar(0, 10);
    // After a full 40 of 40, the new total 10 with position 0 gives an empty bar with a maximum of
    // 10.
    QCOMPARE(w.progressBarWF3->value(), 0);
    QCOMPARE(w.progressBarWF3->maximum(), 10);
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
