#pragma once

// The unit simulator: a set of Kelo units on the private test LAN, each on its
// own address, answering the device protocol on UDP port 30070 from a thread
// of its own (the tool blocks its GUI thread while it waits for replies).
//
// Tests add units, may tell a unit to misbehave for one kind of request, and
// assert on every datagram the simulator received.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace sim
{

// The kinds of request a unit tells apart (bytes 0 to 2 of a request).
enum class Request {
    Any,           // a behaviour set for Any applies to every request without its own
    Identify,      // 73,0,0
    ReadConfig,    // 1,0,1
    WriteConfig,   // 1,0,9
    ReadClock,     // 1,0,6
    WriteClock,    // 1,0,7
    Defaults,      // 1,0,8
    Reset0,        // 1,0,10
    Reset1,        // 1,0,11
    ChangeAddress, // 3,0,1 (broadcast: every unit that hears it takes the address)
    FirmwareStart, // 6,0,1 without the data marker
    FirmwareData,  // 6,0,1,seq,23
    Unknown,
};

// What a mode does to the unit itself: Silent and Garbage leave it untouched
// (the request is as good as lost); WrongPassword and Refuse change nothing;
// Normal, Truncate and Oversize act on the request (a write is stored, the
// address changes) and only the answer is mangled.
enum class Mode {
    Normal,        // answer as a unit does (password checked)
    Silent,        // no answer
    WrongPassword, // class,0,sub,4 whatever the password
    Refuse,        // class,0,sub,3 (neither accepted nor wrong password)
    Garbage,       // bytes that match no pattern, of `length` bytes (default 64)
    Truncate,      // the normal answer cut to `length` bytes (0 = an empty datagram)
    Oversize,      // the normal answer padded with 0xA5 to `length` bytes (up to 65507)
};

struct Behaviour {
    Mode mode = Mode::Normal;
    int length = 0;           // Garbage, Truncate, Oversize
    int delayMs = 0;          // answer late
    bool twice = false;       // send the answer twice
    QString fromAddress;      // answer from this address instead of the unit's ("10.77.0.250")
    bool unicastOnly = false; // a request to the broadcast address goes unheard (a unit behind a router)
    int firmwareCode = -1;    // FirmwareData: answer with this code (118, 23, 98) instead of 5 / 73
    int ackLimit = -1;        // FirmwareData: stop answering after this many acknowledged chunks
    bool uploadPort = false;  // FirmwareData: only from the port whose start request was accepted
    // FirmwareData: the first answer to chunk lateChunk is held back until
    // the next request for chunk lateUntil comes (-1: the chunk after it),
    // and goes out before anything that request brings. Tied to the tool's
    // own requests, so that the answer is late whatever the load.
    int lateChunk = -1;
    int lateUntil = -1;
    int lostChunk = -1; // FirmwareData: the first request for this chunk goes unheard
    // FirmwareData: the first request for this chunk gets no answer of its
    // own; instead acceptances naming the chunk before pour out, as fast as
    // the simulator sends, until the next request the unit hears (at most
    // 3 s), so that one is waiting whenever the tool reads.
    int staleStream = -1;
    int unnamedFrom = -1; // FirmwareData: from this chunk on, byte 3 of an answer is 0, not the chunk
    // With both firmwareCode and ackLimit set, the first ackLimit chunks are
    // acknowledged as usual and every later one is answered with the code.
    // FirmwareStart with firmwareCode set: the unit refuses the image with
    // 6,0,3,code (118 says the image is not for this unit).
};

struct Received {
    qint64 msecs = 0; // since the simulator started
    // Sender address. A unicast from an unbound socket carries the source
    // address the LAN's routes pick, which need not be the tool's 10.77.0.1.
    quint32 from = 0;
    quint16 fromPort = 0;
    quint32 to = 0; // destination address (255.255.255.255 for a broadcast)
    QByteArray bytes;
};

struct UnitSettings {
    QString address;          // "10.77.0.10"; the unit's own address
    QByteArray name = "Unit"; // up to 15 bytes are sent
    QByteArray serial = QByteArray("\x00\x11\x22\x33\x44\x55", 6);
    QByteArray mac = QByteArray("\x02\x00\x00\x00\x00\x01", 6);
    quint8 firmware[3] = {1, 2, 3};
    quint16 events = 0;
    QString password = "abcd";
    QByteArray config = QByteArray(261, '\0'); // the 261-byte configuration record
    QByteArray clock = QByteArray(7, '\0');    // the 7-byte clock record
};

class Simulator
{
  public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Adds a unit; returns its index. Units may be added before or after start().
    int addUnit(const UnitSettings& settings);
    int unitCount() const;

    // Binds the broadcast listener and every unit's address; false when a bind
    // fails, or outside the private test LAN (KELO_NETNS_INNER unset), so that
    // simulated units never answer on a real network.
    bool start();
    void stop();

    void setBehaviour(int unit, Request request, const Behaviour& behaviour);
    void clearBehaviours(int unit);
    // Called on the simulator's thread once the first acceptances of a
    // stale stream (Behaviour::staleStream) have gone out.
    void setStreamStarted(std::function<void()> hook);

    // What a unit holds now (a write or a defaults request changes it).
    UnitSettings unit(int index) const;
    void setUnit(int index, const UnitSettings& settings);

    // The firmware image a unit has received so far, the length announced by
    // the last start request, and the number of data requests acknowledged.
    // A unit answers data requests only inside an upload it accepted: from
    // the host whose start request it accepted (and, with uploadPort set,
    // from the same port), until it has answered that the image is
    // complete; any other data request goes unanswered.
    QByteArray firmwareReceived(int unit) const;
    quint32 firmwareAnnounced(int unit) const;
    int firmwareAcknowledged(int unit) const;
    // Every firmware data request that reached a unit, answered or not.
    QList<QByteArray> firmwareDataRequests(int unit) const;

    // Every datagram received, in order of arrival.
    QList<Received> received() const;
    // Those whose bytes 0 to 2 match.
    QList<Received> received(quint8 cls, quint8 zero, quint8 sub) const;
    void clearReceived();
    // Waits up to msecs until at least count datagrams were received in all.
    bool waitForReceived(int count, int msecs) const;

    // Sends raw bytes from a unit's address (or from `fromAddress`) to the
    // given host and port: for stray and unsolicited datagrams.
    bool sendRaw(const QString& fromAddress, quint32 toAddress, quint16 toPort, const QByteArray& bytes);

    // The defaults a unit returns to on a restore-defaults request.
    static QByteArray defaultConfig();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Address text to value and back, for tests. addressValue gives 0 for a
// text that is not four decimal parts of 0 to 255; parseAddress says so.
quint32 addressValue(const QString& dotted);
QString addressText(quint32 value);
bool parseAddress(const QString& dotted, quint32* value);

// The Base64 text a tool must send for a password (standard, "=" padded).
QByteArray passwordField(const QString& password);

// Reads a units file for the kelo-sim executable: one unit per line,
//   address name serial(12 hex) mac(12 hex) firmware(x.y.z) events password
// with # comments (a line without the password gives an empty one). Each
// unit starts from the default record with its own address, MAC and name.
// Returns false with a message on a bad line.
bool readUnitsFile(const QString& path, QList<UnitSettings>* units, QString* error);

} // namespace sim
