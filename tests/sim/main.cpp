// kelo-sim UNITS_FILE: serves the units of the file on the private test LAN
// until SIGINT or SIGTERM.

#include "simulator.h"

#include <QTextStream>

#include <csignal>
#include <cstdlib>
#include <pthread.h>

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kelo-sim UNITS_FILE\n";
        return 2;
    }
    // Simulated units must never answer on a real network.
    const char* inner = std::getenv("KELO_NETNS_INNER");
    if (!inner || !*inner) {
        err << "kelo-sim: refusing to start outside the private test LAN; run me through scripts/netns\n";
        return 2;
    }

    QList<sim::UnitSettings> units;
    QString error;
    if (!sim::readUnitsFile(QString::fromLocal8Bit(argv[1]), &units, &error)) {
        err << "kelo-sim: " << error << "\n";
        return 1;
    }

    // Block the signals before the simulator's thread exists, so that only
    // sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::Simulator simulator;
    for (const sim::UnitSettings& unit : units)
        simulator.addUnit(unit);
    if (!simulator.start()) {
        err << "kelo-sim: cannot bind the units' addresses on port 30070\n";
        return 1;
    }
    err << "kelo-sim: serving " << units.size() << " unit(s)\n";
    err.flush();

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.stop();
    return 0;
}
