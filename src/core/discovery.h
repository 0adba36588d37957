#pragma once

#include "identifyreply.h"

#include <QString>

#include <functional>

class DeviceLink;

// What a scan does with one datagram it has read: the duplicate test against
// the key, and the row that a unit's reply fills. It sees nothing but the
// scan's read buffer, so any bytes can be fed to it without a socket.
class ScanRows
{
  public:
    static constexpr int kRows = 20;
    static constexpr int kLastRow = kRows - 1;
    // The largest datagram a scan read may return: every read buffer holds
    // this many bytes.
    static constexpr int kBufferSize = 12288;
    static constexpr int kKeyLength = 6;

    // A phase starts from a key of zeros; the key stays at the offset where
    // the last find put it.
    void clearKey();

    // Takes the datagram at the start of work, a buffer of kBufferSize bytes
    // that is zero past the datagram. A unit may answer twice in a row: a
    // datagram that repeats the key at the key offset is dropped, and work is
    // zeroed whole. Any other datagram's first six bytes become the key; when
    // it may be listed and is an identify reply it fills the row at the fill
    // position, its MAC address becomes the key, and the fill position moves
    // on, never past the last row (so later finds overwrite the last row).
    // Returns the row filled, or -1.
    int take(unsigned char* work, bool listable);

    // The row the next find fills.
    int fillPosition() const { return m_fill; }
    // The rows that hold a find of this scan.
    int rowsFilled() const { return m_finds < kRows ? m_finds : kRows; }

  private:
    unsigned char m_key[kKeyLength] = {};
    int m_keyOffset = 0;
    int m_fill = 0;
    int m_finds = 0;
};

// The scan for units: an identify request broadcast and 20 attempts to
// collect the answers, then the IP table's addresses probed one by one in
// the attempts left. Everything runs on the calling thread and blocks it
// (about 19 s at most); the window sees the scan only through the callbacks.
class Discovery
{
  public:
    enum class Phase { Broadcast, IpTable };

    // What the scan tells the operator. NotSent, NoDevice and NoneInTable are
    // told the moment the scan decides them; run() returns the last word.
    struct Outcome {
        enum Kind {
            Found,       // count: the rows that hold a unit
            NotSent,     // the broadcast could not leave; reason: the system's
            NoDevice,    // no datagram at all answered the broadcast
            NoneInTable, // nothing found at all; count: the IP table entries probed
            Nothing,     // nothing found, and nothing to tell
        };
        Kind kind = Nothing;
        int count = 0;
        QString reason;
    };

    struct Callbacks {
        // A phase begins; its progress runs up to total.
        std::function<void(Phase phase, int total)> phaseStarted;
        // An attempt is over.
        std::function<void(int step, int total)> progressed;
        // A unit fills a row, listed under the address text.
        std::function<void(int row, const IdentifyReply& unit, const QString& addressText)> found;
        std::function<void(const Outcome& outcome)> told;
    };

    Discovery(DeviceLink& link, Callbacks callbacks);

    // Runs the whole scan with a new socket, every timer stopped first, and
    // probes the 20 addresses of ipTable (80 bytes; 0.0.0.0 and an address
    // that reaches a whole network are skipped). No row is ever given an
    // address of the second kind.
    Outcome run(const unsigned char* ipTable);

  private:
    void broadcastPhase(unsigned char* work);
    void tablePhase(unsigned char* work, const unsigned char* ipTable);
    void list(int row, const unsigned char* work, const QString& addressText);
    void tell(const Outcome& outcome);

    DeviceLink& m_link;
    Callbacks m_callbacks;
    ScanRows m_rows;
    // Attempts in a row that found nothing.
    int m_misses = 0;
    // IP table probes that went out.
    int m_probes = 0;
    Outcome m_last;
};
