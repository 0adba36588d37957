// The scan's progress window on a real X server: what the server itself
// holds of the window while the scan runs, step by step. Painting into
// memory would show the bar whether or not the window system ever got it.
#include "guitestbase.h"
#include "messages/download.h"
#include "scanhelpers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace
{

// What the server shows of a window at one moment.
struct Shot {
    QString caption;
    QImage image;
    int ticks; // of a timer that runs beside the scan, when the picture was taken
};

// Watches for the scan's progress window and, at every change of its bar,
// reads the window back from the server. The bar changes before the step is
// drawn, so each picture shows the step before it.
class ProgressCamera : public QObject
{
  public:
    QList<Shot> shots;
    const int* ticks = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* progress = qobject_cast<Download*>(watched);
        if (event->type() == QEvent::Show && progress && !m_watched.contains(progress)) {
            m_watched.append(progress);
            connect(progress->progressBarSC2, &QProgressBar::valueChanged, this, [this, progress] {
                if (progress->isVisible())
                    shots.append({progress->windowTitle(),
                                  progress->screen()->grabWindow(progress->winId()).toImage(), *ticks});
            });
        }
        return QObject::eventFilter(watched, event);
    }

    // The pictures taken in the phase whose caption the window showed.
    QList<QImage> phase(const QString& caption) const
    {
        QList<QImage> out;
        for (const Shot& s : shots)
            if (s.caption == caption)
                out.append(s.image);
        return out;
    }

  private:
    QList<QPointer<Download>> m_watched;
};

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestScanProgress : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void barDrawnInBothPhases();
};

void TestScanProgress::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestScanProgress::barDrawnInBothPhases()
{
    // Twelve units answer the broadcast; eight more, beyond a router, answer
    // at the addresses of the IP table: each phase takes several steps.
    constexpr int kBroadcastUnits = 12;
    constexpr int kTableUnits = 8;
    QList<QPair<int, QString>> table;
    for (int i = 0; i < kBroadcastUnits + kTableUnits; ++i) {
        m_sim->addUnit(scan::unit(i));
        if (i >= kBroadcastUnits) {
            sim::Behaviour unicastOnly;
            unicastOnly.unicastOnly = true;
            m_sim->setBehaviour(i, sim::Request::Identify, unicastOnly);
            table.append({i - kBroadcastUnits, scan::unit(i).address});
        }
    }
    QVERIFY(m_sim->start());
    scan::writeIpTable(table);

    // The window system is let through during the scan, but no timer fires.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    ProgressCamera camera;
    camera.ticks = &ticks;
    qApp->installEventFilter(&camera);
    QTest::mouseClick(m_window->pushButtonMW1, Qt::LeftButton);
    qApp->removeEventFilter(&camera);
    timer.stop();
    QVERIFY(!camera.shots.isEmpty());
    QCOMPARE(camera.shots.last().ticks, camera.shots.first().ticks);
    QCOMPARE(scan::row(*m_window, 19), scan::rowOf(scan::unit(19)));

    const QList<QImage> broadcast = camera.phase(QStringLiteral("Scaning..."));
    const QList<QImage> ipTable = camera.phase(QStringLiteral("IP table searching..."));
    QVERIFY2(broadcast.size() >= 15, qPrintable(QString::number(broadcast.size())));
    QVERIFY2(ipTable.size() >= kTableUnits, qPrintable(QString::number(ipTable.size())));
    // The window system may take a moment to show a new window; from the
    // third step on, every picture holds the bar, and the bar moves.
    for (const QList<QImage>& shots : {broadcast.mid(2), ipTable}) {
        for (const QImage& shot : shots) {
            QVERIFY(!shot.isNull());
            QVERIFY2(colourCount(shot) > 2, "the window is blank on the server");
        }
        QVERIFY(shots.first() != shots.last());
    }
}

QTEST_MAIN(TestScanProgress)
#include "tst_scanprogress.moc"
