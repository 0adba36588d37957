#include "discovery.h"

#include "devicelink.h"
#include "ipv4.h"
#include "protocol.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kAttempts = 20;
constexpr int kFirstWait = 1000;
constexpr int kReadWait = 100;
constexpr int kSecondReadWait = 300;
} // namespace

void ScanRows::clearKey()
{
    std::fill(std::begin(m_key), std::end(m_key), 0);
}

int ScanRows::take(unsigned char* work, bool listable)
{
    if (std::memcmp(work + m_keyOffset, m_key, kKeyLength) == 0) {
        std::fill_n(work, kBufferSize, 0);
        return -1;
    }
    std::memcpy(m_key, work, kKeyLength);
    if (!listable || !isIdentifyReply(work))
        return -1;
    const int row = m_fill;
    std::memcpy(m_key, work + IdentifyReply::kMacOffset, kKeyLength);
    m_keyOffset = IdentifyReply::kMacOffset;
    m_fill = std::min(m_fill + 1, kLastRow);
    ++m_finds;
    return row;
}

Discovery::Discovery(DeviceLink& link, Callbacks callbacks) : m_link(link), m_callbacks(std::move(callbacks))
{
}

Discovery::Outcome Discovery::run(const unsigned char* ipTable)
{
    m_rows = ScanRows();
    m_misses = 0;
    m_probes = 0;
    m_last = Outcome();

    m_link.resetFailures();
    m_link.resetDatagramLength();
    m_link.stopEverything();
    // Every reply and every entry is checked against what is learnt here.
    m_link.learnNetworks();
    std::vector<unsigned char> work(ScanRows::kBufferSize, 0);

    // The broadcast goes from a new socket, which no earlier request used.
    work[0] = Protocol::kIdentifyClass;
    // A broadcast that could not leave (no route, say) is no silence of the
    // units: the operator is told why. Its socket keeps the error, so the
    // collection below reads nothing; the IP table's probes, each from a
    // socket of its own, still go out.
    if (!m_link.broadcast(work.data(), Protocol::kRequestLength))
        tell({Outcome::NotSent, 0, m_link.errorString()});
    std::fill_n(work.begin(), Protocol::kBufferSize, 0);

    broadcastPhase(work.data());
    tablePhase(work.data(), ipTable);

    if (m_rows.rowsFilled() > 0)
        return {Outcome::Found, m_rows.rowsFilled(), QString()};
    return m_last;
}

void Discovery::broadcastPhase(unsigned char* work)
{
    if (m_callbacks.phaseStarted)
        m_callbacks.phaseStarted(Phase::Broadcast, ScanRows::kLastRow);
    m_link.waitForData(kFirstWait);
    m_rows.clearKey();

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::fill_n(work, ScanRows::kBufferSize, 0);
        const qint64 n = m_link.readWaitRead(work, ScanRows::kBufferSize, kReadWait, kSecondReadWait);
        if (n < 0) {
            if (++m_misses > kAttempts - 1) {
                m_link.StopAllTimers();
                tell({Outcome::NoDevice, 0, QString()});
                break;
            }
        } else {
            m_misses = 0;
            // A reply too short to carry the unit's address, or one that
            // gives an address reaching a whole network, names no unit that
            // the commands could reach.
            const bool listable = n >= IdentifyReply::kAddressEnd &&
                                  !m_link.isBroadcastAddress(BytesToIP(work + IdentifyReply::kAddressOffset));
            const int row = m_rows.take(work, listable);
            if (row >= 0)
                list(row, work, IdentifyReply::decode(work, IdentifyReply::kLength).addressText());
        }
        if (m_callbacks.progressed)
            m_callbacks.progressed(attempt, ScanRows::kLastRow);
    }
}

void Discovery::tablePhase(unsigned char* work, const unsigned char* ipTable)
{
    // Entries from 0 on, one per attempt the broadcast left.
    const int broadcastFinds = m_rows.fillPosition();
    if (m_callbacks.phaseStarted)
        m_callbacks.phaseStarted(Phase::IpTable, ScanRows::kLastRow - broadcastFinds);
    m_misses = 0;
    m_rows.clearKey();

    for (int attempt = broadcastFinds; attempt < kAttempts; ++attempt) {
        std::fill_n(work, ScanRows::kBufferSize, 0);
        const unsigned char* entry = ipTable + 4 * (attempt - broadcastFinds);
        const quint32 address = BytesToIP(entry);
        bool found = false;
        // An empty entry is not probed, and counts as a miss; nor is one that
        // reaches a whole network, which is no unit. A probe that could not
        // be sent checked nothing.
        if (address != 0 && !m_link.isBroadcastAddress(address)) {
            bool sent = false;
            found = m_link.identifyProbe(address, work, &sent);
            if (sent)
                ++m_probes;
        }
        if (found) {
            m_misses = 0;
            const int row = m_rows.take(work, true);
            if (row >= 0)
                list(row, work, ipBytesToText(entry));
        } else if (++m_misses > kAttempts - 1 && broadcastFinds == 0) {
            m_link.StopAllTimers();
            if (m_probes >= 1)
                tell({Outcome::NoneInTable, m_probes, QString()});
            break;
        }
        if (m_callbacks.progressed)
            m_callbacks.progressed(attempt, ScanRows::kLastRow);
    }
}

void Discovery::list(int row, const unsigned char* work, const QString& addressText)
{
    if (m_callbacks.found)
        m_callbacks.found(row, IdentifyReply::decode(work, IdentifyReply::kLength), addressText);
}

void Discovery::tell(const Outcome& outcome)
{
    m_last = outcome;
    if (m_callbacks.told)
        m_callbacks.told(outcome);
}
