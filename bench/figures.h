#pragma once

// The runs behind each figure, each made in a process of its own (a child
// of the benchmark). A child prints its samples with emitSample and returns
// its exit code. delayMs is how late every simulated unit answers.

#include <QString>

namespace bench
{

// Presses Scan runs times while the floor of the same scan is replayed
// beside it: "ratio", "ms" and "floor" per run. scenario is "units N" (N
// units answer the broadcast) or "table" (20 units beyond a router in the IP
// table, 15 answering and 5 silent).
int scanRuns(const QString& scenario, int delayMs, int runs);

// Reads and writes a unit's configuration once first in the process, then
// warmRuns times more: "read.first", "write.first", "read.warm", "write.warm" (ms).
int configRuns(int delayMs, int warmRuns);

// Sends count relay-reset requests back to back through the program's own
// quiet exchange to one unit, runs times: "cpu" (us of the GUI thread per
// request) and "bare" (us per request and answer on a plain socket).
int requestRuns(int delayMs, int runs, int count);

// Uploads an image of chunks chunks runs times: "ratio" to chunks x 100 ms,
// "cpu" (us of the GUI thread per tick) and, after each, "wake" (the CPU
// the system charges for a bare wake-up, us).
int uploadRuns(int delayMs, int runs, int chunks);

// The largest gap of a 5 ms timer per upload ("gap", ms), over runs short
// uploads, and over as long a time idle before each ("quiet", ms).
int pumpGapRuns(int delayMs, int runs);

// The largest gap of a 5 ms timer around each of runs keep-alive probes
// ("gap", ms), and in as long a time between two probes ("quiet", ms).
int keepAliveGapRuns(int delayMs, int runs);

// What the operator left the window at: as it started, with an address half
// typed into the field (its cursor blinks), or with a whole address whose
// unit answers the keep-alive probe.
enum class IdleScene { Started, Typing, Probe };

// CPU ("cpu", % of one core) and wake-ups ("wakeups", per s) of the idle
// program over seconds, in windows slices. For the probe the unit lives in a
// process of its own, started as self.
int idleRuns(IdleScene scene, int delayMs, int seconds, int windows, const QString& self);

// Shows the program's window (program) or a minimal one, and prints when it
// was shown and idle ("at", ms of the steady clock), the peak memory
// ("memory", MB) and the CPU it took to get there ("cpu", ms).
int startUp(bool program);

// Serves count simulated units until standard input closes; prints "ready"
// once they answer.
int serveUnits(int count, int delayMs);

} // namespace bench
