/*
 * Makes the benchmark's figures by running the program's own child processes and gathering what
 * they print. runBenchmark queues tasks in three phases: figures made of waits run side by side
 * through Children::run, each child started through the KELO_NETNS wrapper; latency figures run
 * one at a time; start-up pairs run through runHere in this process's own LAN. Children::collect
 * turns each child's "sample NAME VALUE" lines into the shared Samples map, keyed "prefix.NAME".
 * Only after every child has finished does a Table read medians from that map and print one row
 * per figure.
 */
#include "runner.h"

#include "drive.h"
#include "figures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench
{

namespace
{

// delayMs is handed to each child as the delay of the simulated units' replies, and name fills the
// table's replies column.
struct Variant {
    int delayMs;
    const char* name;
};
// Replies at once, and as late as on a real LAN.
const Variant kVariants[] = {{0, "at once"}, {1, "1 ms late"}};

// name goes to the child as its scenario argument, and scanFigureName turns it into the figure's
// text.
struct ScanScenario {
    const char* name;
    // A scan whose floor is short shows mostly the program's own cost, which
    // other children beside it would blur.
    bool quiet;
};
// Only "units 20" is quiet, so it runs in the one-at-a-time phase; the others join the parallel
// phase of waits.
const ScanScenario kScanScenarios[] = {
    {"units 0", false}, {"units 1", false}, {"units 5", false}, {"units 20", true}, {"table", false}};

using Samples = QMap<QString, QVector<double>>;

// Each run makes three program/minimal pairs, so the default 5 runs give 15 pairs.
constexpr int kStartUpPairsPerRun = 3;
// Enough requests that the clock's grain and the loop's start are lost in them.
constexpr int kRequestsPerRun = 300;

// One child process: its arguments after --child, and where its samples go.
struct Task {
    // Key prefix under which collect files this child's samples; several tasks may share one, and
    // their samples then pile up under the same keys.
    QString prefix;
    QStringList args;
};

// For example ("scan units 5", 1) gives "scan units 5@1"; the default of -1 leaves figures that
// have no reply variant, such as "idle started", without the suffix.
QString prefixOf(const QString& figure, int delayMs = -1)
{
    return delayMs < 0 ? figure : QStringLiteral("%1@%2").arg(figure).arg(delayMs);
}

// Milliseconds of the same Clock that the child reports with, so that runHere's start can be
// subtracted from a child's ".at" sample.
double steadyMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Runs child processes and gathers their samples into the map it is given by reference; any failed
// child sets m_failed for good.
class Children
{
  public:
    Children(const QString& self, Samples& samples) : m_self(self), m_samples(samples) {}

    bool failed() const { return m_failed; }

    // Runs the tasks, jobs of them at once (all when jobs is 0), each on a
    // test LAN of its own.
    void run(QList<Task> tasks, int jobs)
    {
        // Stays running until the last finish() sees no child left.
        QEventLoop loop;
        int running = 0;
        // A std::function, because finish() calls it back to fill each freed slot; its captures by
        // reference stay valid because run does not return before the loop quits.
        std::function<void()> startMore = [&] {
            while (!tasks.isEmpty() && (jobs <= 0 || running < jobs)) {
                const Task task = tasks.takeFirst();
                // Has no parent; finish() releases it with deleteLater, after collect has read its
                // output.
                auto* child = new QProcess;
                ++running;
                const Clock::time_point started = Clock::now();
                // child, task and started are captured by value, because each lambda outlives the
                // loop iteration that made it.
                auto finish = [&, child, task, started] {
                    collect(task, *child);
                    std::fprintf(stderr, "kelo-bench: %-40s %6.1f s\n", qPrintable(task.prefix),
                                 msBetween(started, Clock::now()) / 1000.0);
                    child->deleteLater();
                    --running;
                    // Refills the slot before testing running, so running reaches 0 only once the
                    // task list is empty.
                    startMore();
                    if (running == 0)
                        loop.quit();
                };
                QObject::connect(child, &QProcess::finished, child, finish);
                // A child that never started sends no finished().
                QObject::connect(child, &QProcess::errorOccurred, child, [finish](QProcess::ProcessError e) {
                    // Only FailedToStart calls finish() here, since a child that crashed still
                    // sends finished() and would otherwise be counted twice.
                    if (e == QProcess::FailedToStart)
                        finish();
                });
                // Through the KELO_NETNS wrapper with self, "--child" and the task's arguments,
                // which gives each child a test LAN of its own.
                child->start(QStringLiteral(KELO_NETNS),
                             QStringList{m_self, QStringLiteral("--child")} + task.args);
            }
        };
        startMore();
        // With no task started nothing would ever call quit(), so exec() would never return.
        if (running > 0)
            loop.exec();
    }

    // Runs one child in this process's LAN and returns the steady clock
    // (ms) at which it was started.
    double runHere(const Task& task)
    {
        // Started directly rather than through the wrapper, so the child shares this process's
        // LAN; the call blocks until the child ends.
        QProcess child;
        // Read before start(), so the start-up time includes launching the process.
        const double started = steadyMs();
        child.start(m_self, QStringList{QStringLiteral("--child")} + task.args);
        // After 120 s the child is killed; collect then sees an abnormal exit and marks the run
        // failed.
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        collect(task, child);
        return started;
    }

  private:
    void collect(const Task& task, QProcess& child)
    {
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        if (child.error() == QProcess::FailedToStart || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            m_failed = true;
            std::fprintf(stderr, "kelo-bench: %s failed:\n%s\n", qPrintable(task.prefix),
                         child.readAllStandardError().constData());
            return;
        }
        for (const QByteArray& line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "sample")
                m_samples[task.prefix + QLatin1Char('.') + QString::fromLatin1(words[1])].append(
                    words[2].toDouble());
        }
    }

    QString m_self;
    Samples& m_samples;
    bool m_failed = false;
};

struct Stats {
    double median = 0;
    double min = 0;
    double max = 0;
    // False only for a key that has no samples; print then shows "-".
    bool valid = false;
};

// Sorts a copy; for {3, 1, 2, 4} the sorted 1, 2, 3, 4 give median (2 + 3) / 2 = 2.5, min 1 and
// max 4.
Stats statsOf(QVector<double> v)
{
    if (v.isEmpty())
        return {};
    std::sort(v.begin(), v.end());
    const int n = int(v.size());
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back(), true};
}

// One line of the table.
struct Row {
    QString key;
    QString figure;
    QString replies;
    const char* format; // printf format of one value
    QString against;
};

// Holds the samples by reference, so it must not outlive them; median() gives 0 for a key that has
// no samples.
class Table
{
  public:
    explicit Table(const Samples& samples) : m_samples(samples) {}

    double median(const QString& key) const { return statsOf(m_samples.value(key)).median; }

    void add(const QString& key, const QString& figure, const QString& replies, const char* format,
             const QString& against = QString())
    {
        m_rows.append({key, figure, replies, format, against});
    }

    void print(const Settings& settings, const QString& machine) const
    {
        std::printf("\nNorvane configurator benchmark: median, min and max of %d runs\n", settings.runs);
        std::printf("%s\n", qPrintable(machine));
        std::printf("floor: the waits of a scan that no reply can shorten, replayed on a socket that "
                    "nobody answers\n\n");
        std::printf("%-44s %-10s %10s %10s %10s  %s\n", "figure", "replies", "median", "min", "max",
                    "against");
        for (const Row& row : m_rows) {
            const Stats s = statsOf(m_samples.value(row.key));
            auto cell = [&](double v) {
                return s.valid ? QString::asprintf(row.format, v) : QStringLiteral("-");
            };
            std::printf("%-44s %-10s %10s %10s %10s  %s\n", qPrintable(row.figure), qPrintable(row.replies),
                        qPrintable(cell(s.median)), qPrintable(cell(s.min)), qPrintable(cell(s.max)),
                        qPrintable(row.against));
        }
        std::fflush(stdout);
    }

  private:
    const Samples& m_samples;
    QList<Row> m_rows;
};

// The order must match what the child's "idle" mode reads as arguments 1 to 4: scene, delay, idle
// seconds, runs.
QStringList idleArgs(IdleScene scene, int delayMs, const Settings& s)
{
    return {QStringLiteral("idle"), QString::number(int(scene)), QString::number(delayMs),
            QString::number(s.idleSeconds), QString::number(s.runs)};
}

// Used both to queue scan children and, later, to rebuild the same prefix for their table rows.
Task scanTask(const ScanScenario& scenario, int delayMs, const QString& runs)
{
    return {prefixOf(QStringLiteral("scan ") + QLatin1String(scenario.name), delayMs),
            {QStringLiteral("scan"), QLatin1String(scenario.name), QString::number(delayMs), runs}};
}

QString scanFigureName(const QString& scenario)
{
    if (scenario == QLatin1String("table"))
        return QStringLiteral("scan, IP table of 20: 15 answer, 5 silent");
    // "units 5" gives section 1, "5", and so 5 units.
    const int units = scenario.section(QLatin1Char(' '), 1).toInt();
    if (units == 0)
        return QStringLiteral("scan, no unit");
    return units == 1 ? QStringLiteral("scan, 1 unit answers the broadcast")
                      : QStringLiteral("scan, %1 units answer the broadcast").arg(units);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg, the one-minute average, or "?" when the file cannot be
    // read.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').value(0))
                                          : QStringLiteral("?");
}

} // namespace

// Runs every child before adding any row, because the rows' "against" texts read medians when they
// are added.
int runBenchmark(const Settings& s, const QString& self)
{
    const Clock::time_point began = Clock::now();
    const QString loadBefore = loadAverage();
    Samples samples;
    Children children(self, samples);
    const QString runs = QString::number(s.runs);

    // Figures made of waits: their children may run side by side.
    QList<Task> waits;
    for (const Variant& v : kVariants) {
        const QString delay = QString::number(v.delayMs);
        waits.append({prefixOf(QStringLiteral("upload"), v.delayMs),
                      {QStringLiteral("upload"), delay, runs, QString::number(s.chunks)}});
        for (const ScanScenario& scenario : kScanScenarios)
            if (!scenario.quiet)
                waits.append(scanTask(scenario, v.delayMs, runs));
        waits.append(
            {prefixOf(QStringLiteral("idle probe"), v.delayMs), idleArgs(IdleScene::Probe, v.delayMs, s)});
    }
    // No variant here, so the prefix carries no "@delay" and the delay argument is 0.
    waits.append({QStringLiteral("idle started"), idleArgs(IdleScene::Started, 0, s)});
    waits.append({QStringLiteral("idle typing"), idleArgs(IdleScene::Typing, 0, s)});
    std::fprintf(stderr, "kelo-bench: %d children for the waits, then the quiet figures one by one\n",
                 int(waits.size()));
    // With jobs 0, every wait child starts at once.
    children.run(waits, s.jobs);

    // Figures of latency and start-up: one child at a time.
    for (const Variant& v : kVariants) {
        const QString delay = QString::number(v.delayMs);
        QList<Task> quiet;
        for (const ScanScenario& scenario : kScanScenarios)
            if (scenario.quiet)
                quiet.append(scanTask(scenario, v.delayMs, runs));
        // One config child per run, so that each "first in process" sample comes from a fresh
        // process; all of them append under the same prefix.
        for (int run = 0; run < s.runs; ++run)
            quiet.append(
                {prefixOf(QStringLiteral("config"), v.delayMs), {QStringLiteral("config"), delay, runs}});
        quiet.append({prefixOf(QStringLiteral("requests"), v.delayMs),
                      {QStringLiteral("requests"), delay, runs, QString::number(kRequestsPerRun)}});
        quiet.append({prefixOf(QStringLiteral("keep-alive"), v.delayMs),
                      {QStringLiteral("keepalivegap"), delay, runs}});
        quiet.append({prefixOf(QStringLiteral("pump"), v.delayMs), {QStringLiteral("pumpgap"), delay, runs}});
        // One job at a time, so the latency figures are not blurred by other children.
        children.run(quiet, 1);
    }
    // A start-up is short and cheap, and the one most shaken by the rest of
    // the machine: three pairs for each run, the program's and the minimal
    // window's side by side.
    for (int run = 0; run < kStartUpPairsPerRun * s.runs; ++run) {
        double ms[2] = {0, 0};
        double cpu[2] = {0, 0};
        double memory[2] = {0, 0};
        const char* kinds[2] = {"program", "minimal"};
        for (int k = 0; k < 2; ++k) {
            const QString prefix = QStringLiteral("start-up %1").arg(QLatin1String(kinds[k]));
            const QString atKey = prefix + QStringLiteral(".at");
            // Counting the ".at" samples before the run tells whether this child added one; a
            // failed child adds none, so its kind is skipped and leaves ms at 0.
            const int before = int(samples.value(atKey).size());
            const double started =
                children.runHere({prefix, {QStringLiteral("startup"), QLatin1String(kinds[k])}});
            if (samples.value(atKey).size() == before)
                continue;
            ms[k] = samples[atKey].last() - started;
            // value(before) picks this child's own sample, or 0 when the child printed none.
            cpu[k] = samples.value(prefix + QStringLiteral(".cpu")).value(before);
            memory[k] = samples.value(prefix + QStringLiteral(".memory")).value(before);
            samples[prefix + QStringLiteral(".ms")].append(ms[k]);
        }
        // A ratio is recorded only when both halves of the pair produced a time.
        if (ms[0] > 0 && ms[1] > 0) {
            samples[QStringLiteral("start-up.ratio")].append(ms[0] / ms[1]);
            // The CPU a start-up takes hardly moves with what else the
            // machine runs, which stretches the time to the window.
            if (cpu[0] > 0 && cpu[1] > 0)
                samples[QStringLiteral("start-up.cpu ratio")].append(cpu[0] / cpu[1]);
            samples[QStringLiteral("start-up.memory")].append(memory[0] - memory[1]);
        }
    }

    Table table(samples);
    for (const ScanScenario& scenario : kScanScenarios)
        for (const Variant& v : kVariants) {
            const QString p = scanTask(scenario, v.delayMs, runs).prefix;
            // The "against" column shows the floor's median in seconds: 2350 ms prints as "floor
            // 2.35 s".
            table.add(p + QStringLiteral(".ratio"), scanFigureName(QLatin1String(scenario.name)),
                      QLatin1String(v.name), "%.3fx",
                      QStringLiteral("floor %1 s")
                          .arg(table.median(p + QStringLiteral(".floor")) / 1000, 0, 'f', 2));
        }
    const struct {
        const char* key;
        const char* figure;
    } config[] = {{"read.first", "configuration read, first in process"},
                  {"read.warm", "configuration read, warm"},
                  {"write.first", "configuration write, first in process"},
                  {"write.warm", "configuration write, warm"}};
    // Keys that begin with 'r' are reads; the others are writes.
    for (const auto& c : config)
        for (const Variant& v : kVariants)
            table.add(prefixOf(QStringLiteral("config"), v.delayMs) + QLatin1Char('.') + QLatin1String(c.key),
                      QLatin1String(c.figure), QLatin1String(v.name), "%.2f ms",
                      c.key[0] == 'r' ? QStringLiteral("prompt accepted to editor idle")
                                      : QStringLiteral("Apply to information box idle"));
    for (const Variant& v : kVariants) {
        const QString p = prefixOf(QStringLiteral("requests"), v.delayMs);
        table.add(p + QStringLiteral(".cpu"),
                  QStringLiteral("CPU per request, %1 relay resets").arg(kRequestsPerRun),
                  QLatin1String(v.name), "%.0f us",
                  QStringLiteral("a bare exchange %1 us")
                      .arg(table.median(p + QStringLiteral(".bare")), 0, 'f', 0));
    }
    // Compared with chunks × 100 ms: 255 chunks against 25.5 s.
    for (const Variant& v : kVariants)
        table.add(prefixOf(QStringLiteral("upload"), v.delayMs) + QStringLiteral(".ratio"),
                  QStringLiteral("upload, %1 chunks").arg(s.chunks), QLatin1String(v.name), "%.4fx",
                  QStringLiteral("%1 x 100 ms").arg(s.chunks));
    for (const Variant& v : kVariants) {
        const QString p = prefixOf(QStringLiteral("upload"), v.delayMs);
        table.add(
            p + QStringLiteral(".cpu"), QStringLiteral("upload, GUI thread CPU per tick"),
            QLatin1String(v.name), "%.0f us",
            QStringLiteral("a bare wake-up %1 us").arg(table.median(p + QStringLiteral(".wake")), 0, 'f', 0));
    }
    // Each stall beside the same gap without the probe or the pump.
    const struct {
        const char* figure;
        const char* quiet;
    } stalls[] = {{"keep-alive", "between probes"}, {"pump", "before each upload"}};
    // Each row's "against" column shows the same gap measured without the probe or the pump, from
    // the ".quiet" sample.
    for (const auto& stall : stalls)
        for (const Variant& v : kVariants) {
            const QString p = prefixOf(QLatin1String(stall.figure), v.delayMs);
            table.add(p + QStringLiteral(".gap"),
                      QStringLiteral("largest gap of a 5 ms timer, %1").arg(QLatin1String(stall.figure)),
                      QLatin1String(v.name), "%.2f ms",
                      QStringLiteral("%1 ms %2")
                          .arg(table.median(p + QStringLiteral(".quiet")), 0, 'f', 2)
                          .arg(QLatin1String(stall.quiet)));
        }
    // Rows without a variant leave the replies column empty.
    table.add(QStringLiteral("start-up program.ms"), QStringLiteral("start-up to shown and idle"), QString(),
              "%.1f ms",
              QStringLiteral("minimal window %1 ms")
                  .arg(table.median(QStringLiteral("start-up minimal.ms")), 0, 'f', 1));
    table.add(QStringLiteral("start-up.ratio"), QStringLiteral("start-up, to the minimal window"), QString(),
              "%.2fx",
              QStringLiteral("a dialog with a 20 x 4 table; %1 pairs").arg(kStartUpPairsPerRun * s.runs));
    table.add(QStringLiteral("start-up.cpu ratio"), QStringLiteral("start-up CPU, to the minimal window"),
              QString(), "%.2fx", QStringLiteral("the same pairs"));
    table.add(QStringLiteral("start-up program.cpu"), QStringLiteral("start-up, CPU to shown and idle"),
              QString(), "%.1f ms",
              QStringLiteral("minimal window %1 ms")
                  .arg(table.median(QStringLiteral("start-up minimal.cpu")), 0, 'f', 1));
    table.add(QStringLiteral("start-up program.memory"), QStringLiteral("peak memory"), QString(), "%.1f MB",
              QStringLiteral("minimal window %1 MB")
                  .arg(table.median(QStringLiteral("start-up minimal.memory")), 0, 'f', 1));
    table.add(QStringLiteral("start-up.memory"), QStringLiteral("peak memory, beyond the minimal window"),
              QString(), "%+.1f MB");
    const QString over = QStringLiteral("%1 s").arg(s.idleSeconds);
    const struct {
        const char* key;
        const char* figure;
        const char* format;
    } idle[] = {{"cpu", "idle CPU", "%.3f %%"}, {"wakeups", "idle wake-ups", "%.2f /s"}};
    for (const auto& i : idle) {
        table.add(QStringLiteral("idle started.") + QLatin1String(i.key),
                  QStringLiteral("%1, as started").arg(QLatin1String(i.figure)), QString(), i.format, over);
        table.add(QStringLiteral("idle typing.") + QLatin1String(i.key),
                  QStringLiteral("%1, address half typed").arg(QLatin1String(i.figure)), QString(), i.format,
                  over);
        for (const Variant& v : kVariants)
            table.add(prefixOf(QStringLiteral("idle probe"), v.delayMs) + QLatin1Char('.') +
                          QLatin1String(i.key),
                      QStringLiteral("%1, keep-alive probe").arg(QLatin1String(i.figure)),
                      QLatin1String(v.name), i.format, over);
    }
    // The load average is read again here, after every child has finished, and the total time is
    // shown in minutes.
    const QString machine =
        QStringLiteral("machine: %1 CPUs, load average %2 at the start and %3 at the end; "
                       "%4 min in all")
            .arg(QThread::idealThreadCount())
            .arg(loadBefore, loadAverage())
            .arg(msBetween(began, Clock::now()) / 60000, 0, 'f', 1);
    table.print(s, machine);
    // The table is printed even when a child failed; the exit code alone reports it.
    return children.failed() ? 1 : 0;
}

} // namespace bench
