#pragma once

#include <QString>

namespace bench
{

struct Settings {
    int runs = 5;         // runs behind each median
    int idleSeconds = 30; // the idle figures' time
    int chunks = 255;     // the upload's image
    int jobs = 0;         // children at once while only waits are measured; 0: all
};

// Makes every figure in child processes (self re-executed with --child),
// each that talks to units on a test LAN of its own, and prints the table.
// Returns non-zero when a figure could not be made.
int runBenchmark(const Settings& settings, const QString& self);

} // namespace bench
