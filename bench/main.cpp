// kelo-bench: what the configurator costs beyond the waits its protocol
// makes, measured against simulated units on the private test LAN.
//
//   kelo-bench [--quick] [--runs N] [--idle SECONDS] [--chunks N] [--jobs N]
//
// prints one table. The benchmark re-executes itself with --child for every
// figure, so that each start-up and each "first in the process" is a fresh
// process, and each figure that talks to units has a test LAN of its own.

#include "drive.h"
#include "figures.h"
#include "runner.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: kelo-bench [--quick] [--runs N] [--idle SECONDS] [--chunks N] [--jobs N]\n"
                         "  --quick         3 runs, 6 s idle, 30-chunk upload: a check that it all works\n"
                         "  --runs N        runs behind each median (default 5)\n"
                         "  --idle SECONDS  time of each idle figure (default 30)\n"
                         "  --chunks N      chunks of the uploaded image, 1 to 255 (default 255)\n"
                         "  --jobs N        children at once for the figures made of waits (default: all)\n");
    return 2;
}

int child(const QStringList& a)
{
    using namespace bench;
    const QString mode = a.value(0);
    auto n = [&a](int i) { return a.value(i).toInt(); };
    if (mode == QLatin1String("scan"))
        return scanRuns(a.value(1), n(2), n(3));
    if (mode == QLatin1String("config"))
        return configRuns(n(1), n(2));
    if (mode == QLatin1String("requests"))
        return requestRuns(n(1), n(2), n(3));
    if (mode == QLatin1String("upload"))
        return uploadRuns(n(1), n(2), n(3));
    if (mode == QLatin1String("pumpgap"))
        return pumpGapRuns(n(1), n(2));
    if (mode == QLatin1String("keepalivegap"))
        return keepAliveGapRuns(n(1), n(2));
    if (mode == QLatin1String("idle"))
        return idleRuns(IdleScene(n(1)), n(2), n(3), n(4), QCoreApplication::applicationFilePath());
    if (mode == QLatin1String("startup"))
        return startUp(a.value(1) == QLatin1String("program"));
    if (mode == QLatin1String("serve"))
        return serveUnits(n(1), n(2));
    fail(QStringLiteral("unknown child mode %1").arg(mode));
}

} // namespace

int main(int argc, char** argv)
{
    // Everything that may send runs inside the private test LAN.
    const char* inner = std::getenv("KELO_NETNS_INNER");
    if (!inner || !*inner) {
        std::fprintf(stderr, "kelo-bench: run me through scripts/netns (scripts/bench does)\n");
        return 2;
    }
    // The figures are taken off screen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return child(QCoreApplication::arguments().mid(2));
    }

    QCoreApplication app(argc, argv);
    bench::Settings settings;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = true;
        auto number = [&](int low, int high) {
            const int v = args.value(++i).toInt(&ok);
            ok = ok && v >= low && v <= high;
            return v;
        };
        if (arg == QLatin1String("--quick")) {
            settings.runs = 3;
            settings.idleSeconds = 6;
            settings.chunks = 30;
        } else if (arg == QLatin1String("--runs")) {
            settings.runs = number(1, 1000);
        } else if (arg == QLatin1String("--idle")) {
            settings.idleSeconds = number(1, 3600);
        } else if (arg == QLatin1String("--chunks")) {
            settings.chunks = number(1, 255);
        } else if (arg == QLatin1String("--jobs")) {
            settings.jobs = number(0, 1000);
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }
    return bench::runBenchmark(settings, QCoreApplication::applicationFilePath());
}
