#include "floor.h"

#include "core/datagramsocket.h"
#include "drive.h"
#include "sim/simulator.h"

#include <algorithm>

namespace bench
{

namespace
{

constexpr int kAttempts = 20;
constexpr int kLastRow = kAttempts - 1;
// On the test LAN, but no unit lives there.
const char* const kSilentAddress = "10.77.0.49";
constexpr quint16 kPort = 30070;

} // namespace

QVector<int> scanFloorWaits(int broadcastAnswers, const QVector<Entry>& ipTable)
{
    QVector<int> waits;
    const int found = std::clamp(broadcastAnswers, 0, kAttempts);
    // The first wait after the broadcast ends with the first reply.
    if (found == 0)
        waits << 1000;
    // Each broadcast attempt reads, then waits 100 ms, which the next reply
    // ends while one is queued; after the last reply the wait runs out, and
    // an attempt that reads nothing waits 100 ms and 300 ms more.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt == found - 1)
            waits << 100;
        else if (attempt >= found)
            waits << 100 << 300;
    }
    // The IP table phase takes one entry per attempt left; the fill position
    // never passes the last row. A probe's reply ends its waits; a silent
    // address waits 200 ms and 300 ms more; an empty entry is not probed.
    const int fill = std::min(found, kLastRow);
    for (int attempt = fill; attempt < kAttempts; ++attempt)
        if (ipTable.value(attempt - fill, Entry::Empty) == Entry::Silent)
            waits << 200 << 300;
    return waits;
}

double replayWaits(const QVector<int>& waits)
{
    DatagramSocket socket;
    socket.setNonBlocking();
    const QByteArray nothing(959, '\0');
    socket.send(nothing.constData(), nothing.size(), sim::addressValue(QString::fromLatin1(kSilentAddress)),
                kPort);
    const Clock::time_point start = Clock::now();
    for (int ms : waits)
        if (socket.waitForReadable(ms))
            fail(QStringLiteral("the floor's socket was answered"));
    return msBetween(start, Clock::now());
}

} // namespace bench
