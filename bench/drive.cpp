/*
 * Provides the clocks, CPU and memory readings and event-loop drivers that the benchmark runs are
 * built on. Figures go to standard output as "sample KEY VALUE" lines, and a failure ends the
 * process at once with exit code 1. waitUntil and ShownAndIdle both check their condition on the
 * dispatcher's aboutToBlock signal, so they add no timer of their own. GapTimer records the time
 * since the previous tick on each 5 ms tick, and largestBetween picks the largest of these within
 * a time range.
 */
#include "drive.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/resource.h>

namespace bench
{

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void fail(const QString& what)
{
    std::fprintf(stderr, "kelo-bench: %s\n", qPrintable(what));
    // _Exit skips stdio flushing, so both streams are flushed here to make sure the samples
    // already printed reach the parent.
    std::fflush(stdout);
    std::fflush(stderr);
    // The simulator's thread and nested event loops may still be running;
    // nothing of them is worth tearing down.
    std::_Exit(1);
}

void emitSample(const QString& key, double value)
{
    std::printf("sample %s %.6f\n", qPrintable(key), value);
    std::fflush(stdout);
}

double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // For example, 2 s and 500000 ns give 2000500 us.
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double bareWakeUpCpuUs()
{
    constexpr int kWakeUps = 50;
    const double start = threadCpuUs();
    for (int i = 0; i < kWakeUps; ++i)
        ::poll(nullptr, 0, 10);
    // poll with no descriptors just sleeps for its timeout, so this is the average CPU cost of
    // fifty 10 ms sleeps.
    return (threadCpuUs() - start) / kWakeUps;
}

ProcessUsage processUsage()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    // ru_nvcsw counts voluntary context switches, which is how often a thread gave up the CPU to
    // wait.
    return {ms(r.ru_utime) + ms(r.ru_stime), r.ru_nvcsw};
}

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

void waitUntil(const std::function<bool()>& done, int timeoutMs, const QString& what)
{
    // Returns at once if the condition already holds, because aboutToBlock only checks it when the
    // loop is about to wait.
    if (done())
        return;
    // Looked at each time the loop is about to wait, so the wait itself
    // adds no timer and no wake-up to what is measured meanwhile.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection look = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done())
                loop.quit();
        });
    deadline.start(timeoutMs);
    loop.exec();
    // The lambda captures loop and done by reference, so it has to be disconnected before they go
    // out of scope.
    QObject::disconnect(look);
    if (!done())
        fail(QStringLiteral("timed out waiting for %1").arg(what));
}

void idleFor(int msecs)
{
    QEventLoop loop;
    // A precise timer keeps the length of each idle window close to msecs.
    QTimer::singleShot(msecs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

ShownAndIdle::ShownAndIdle(const QMetaObject& windowClass, Then then)
    : m_class(windowClass), m_then(std::move(then))
{
    // An event filter on the application sees every object's paint events, not only those of one
    // window.
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &ShownAndIdle::aboutToBlock);
}

ShownAndIdle::~ShownAndIdle()
{
    qApp->removeEventFilter(this);
}

bool ShownAndIdle::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_fired && event->type() == QEvent::Paint && m_class.cast(watched))
        m_painted.insert(watched);
    return false;
}

void ShownAndIdle::aboutToBlock()
{
    if (m_fired)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A window counts only once it is visible and has painted, and only when this check runs
        // as the loop is about to wait.
        if (m_class.cast(w) && w->isVisible() && m_painted.contains(w)) {
            m_fired = true;
            // Disconnects before calling m_then, so that a nested event loop inside the callback
            // cannot call this check again.
            disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
            m_then(w, Clock::now());
            return;
        }
    }
}

GapTimer::GapTimer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &GapTimer::tick);
}

void GapTimer::start()
{
    m_gaps.clear();
    // Resets m_last so that the first gap is measured from start(), not from an earlier run.
    m_last = Clock::now();
    m_timer.start();
}

void GapTimer::stop()
{
    m_timer.stop();
}

double GapTimer::largestBetween(Clock::time_point from, Clock::time_point to) const
{
    double largest = 0;
    for (const auto& [end, gap] : m_gaps)
        if (end >= from && end <= to)
            largest = std::max(largest, gap);
    return largest;
}

void GapTimer::tick()
{
    const Clock::time_point now = Clock::now();
    m_gaps.emplace_back(now, msBetween(m_last, now));
    m_last = now;
}

} // namespace bench
