#pragma once

// The floor of a scan: the waits that the protocol lets no reply shorten,
// and their replay on a socket that nobody answers.

#include <QVector>

namespace bench
{

// What one entry of the IP table holds for the scan's probes.
enum class Entry { Empty, Answers, Silent };

// The waits (ms) of a scan in which broadcastAnswers units answer the
// broadcast at once and the IP table holds ipTable (missing entries are
// empty). Every other wait ends as soon as a reply is queued.
QVector<int> scanFloorWaits(int broadcastAnswers, const QVector<Entry>& ipTable);

// Waits out each of waits on one of the program's own sockets, after one
// request to an address where nothing answers; returns the ms it took.
double replayWaits(const QVector<int>& waits);

} // namespace bench
