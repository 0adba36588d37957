#pragma once

// Driving the window as an operator does, and the clocks the figures read.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace bench
{

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to);

// Ends the run with a message: a figure taken from a run that went wrong
// would mislead.
[[noreturn]] void fail(const QString& what);

// One figure of a run, for the parent to collect: "sample KEY VALUE".
void emitSample(const QString& key, double value);

// CPU time of the calling thread, in microseconds.
double threadCpuUs();

// CPU time that the system charges the calling thread for one bare wake-up
// (a 10 ms sleep), in microseconds: the floor under every CPU figure. On a
// virtual machine it can be far from zero.
double bareWakeUpCpuUs();

struct ProcessUsage {
    double cpuMs = 0;        // user and system time of every thread
    long voluntaryWaits = 0; // times a thread gave up the CPU to wait: its wake-ups
};
ProcessUsage processUsage();

// Peak resident memory of this process in MB.
double peakMemoryMb();

// Runs the event loop until done() holds; fails after timeoutMs.
void waitUntil(const std::function<bool()>& done, int timeoutMs, const QString& what);

// Runs the event loop for msecs.
void idleFor(int msecs);

// A visible top-level window of class T, or null.
template <class T> T* visibleWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Answers the next modal dialog of class T from a single-shot timer: the
// timer looks again every millisecond until such a dialog is the active
// modal widget, then runs action on it (the dialogs of one command open one
// after another, each once the one before has closed).
template <class T> void answerModal(std::function<void(T*)> action, int timeoutMs = 10000)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto look = std::make_shared<std::function<void()>>();
    *look = [action, deadline, look] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(dialog);
            *look = nullptr; // breaks the cycle through the captured pointer
            return;
        }
        if (Clock::now() > deadline)
            fail(QStringLiteral("no %1 came up").arg(QString::fromLatin1(T::staticMetaObject.className())));
        QTimer::singleShot(1, *look);
    };
    QTimer::singleShot(0, *look);
}

// Calls back once a window of the given class is on screen, has painted,
// and the event loop has come back to wait for events: what the operator
// sees as "shown and idle". Fires once.
class ShownAndIdle : public QObject
{
    Q_OBJECT

  public:
    using Then = std::function<void(QWidget*, Clock::time_point)>;
    ShownAndIdle(const QMetaObject& windowClass, Then then);
    ~ShownAndIdle() override;

    bool fired() const { return m_fired; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void aboutToBlock();

    const QMetaObject& m_class;
    Then m_then;
    QSet<QObject*> m_painted;
    bool m_fired = false;
};

// A 5 ms precise timer that keeps the gap between each two of its ticks:
// how long the event loop was kept from running.
class GapTimer : public QObject
{
    Q_OBJECT

  public:
    static constexpr int kPeriodMs = 5;
    GapTimer();
    void start();
    void stop();
    // The largest gap that ended between from and to, in ms.
    double largestBetween(Clock::time_point from, Clock::time_point to) const;

  private:
    void tick();

    QTimer m_timer;
    Clock::time_point m_last;
    std::vector<std::pair<Clock::time_point, double>> m_gaps;
};

} // namespace bench
