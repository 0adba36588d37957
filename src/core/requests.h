#pragma once

#include "protocol.h"

#include <QString>
#include <QtGlobal>

#include <array>

class FirmwareImage;

// A request as it goes to a unit: a zero-filled buffer that the builders
// below fill, and the number of bytes the standard, broadcast and chunk
// exchanges send of it. The quiet and start exchanges send the link's current
// datagram length instead, as SendPacket does.
struct Request {
    std::array<unsigned char, Protocol::kBufferSize> bytes{};
    int length = Protocol::kRequestLength;

    const unsigned char* data() const { return bytes.data(); }
    unsigned char commandClass() const { return bytes[0]; }
    unsigned char subCommand() const { return bytes[2]; }
};

// The three password-guarded requests that carry no record.
enum class UnitCommand { RestoreDefaults, ResetSwitch0, ResetSwitch1 };

// Every request the program sends. A password goes as its Base64 text from
// byte 3: in a request with data, in a field of 30 bytes before the data.
namespace Requests
{

// 73, 0, 0: the broadcast and keep-alive identify (959 bytes) or the probe of
// one address (956).
Request identify(int length = Protocol::kRequestLength);
// 1, 0, 8 / 10 / 11 and the password. The unit reads the defaults request's
// password only up to the Base64 padding; the resets carry the whole text.
Request unitCommand(UnitCommand command, const QString& password);
// 1, 0, 1 and the password field; three bytes longer than a plain request.
Request readConfiguration(const QString& password);
// 1, 0, 9, the password field and the block, 42 bytes more than the block.
// A block longer than a request can carry is cut.
Request writeConfiguration(const QString& password, const unsigned char* block, int blockLength);
// 1, 0, 6 and the password field, as long as the configuration read.
Request readClock(const QString& password);
// 1, 0, 7, the password field and the 7-byte clock record, as long as the read.
Request writeClock(const QString& password, const unsigned char* record);
// 3, 0, 1 and the new address; the unit asks for no password.
Request changeAddress(const unsigned char* address);
// 6, 0, 1, the password field, then variant, version and payload length.
Request firmwareStart(const FirmwareImage& image, const QString& password);
// 6, 0, 1, the sequence number's low 8 bits, 23 and the chunk.
Request firmwareData(const FirmwareImage& image, int sequence);
// 1, 0, 1 with no password, of the given length: the device-info read.
Request deviceInfo(int length);

} // namespace Requests

// What a reply says, as the commands read it.
enum class Outcome {
    None,          // nothing came
    Accepted,      // class, 0, 2
    WrongPassword, // class, 0, sub-command, 4
    ImageRefused,  // to a firmware start: 6, 0, 3, 118, the unit will not take the image
    Refused,       // anything else: the command's own refusal
};

// The unit's code in its answer to a firmware data request.
enum class DataCode {
    None, // the answer carries no code
    ChunkAccepted,
    NotForThisUnit,
    UnitBlocked,
    ImageComplete,
    CrcError,
    Other,
};

// What an upload has learnt of the unit's acceptances. A unit's answer
// repeats the request's header, so it may name in byte 3 the chunk it
// answers, as the request does; not every unit does. Once two acceptances
// have named the chunk just sent, and none has named another, an acceptance
// that names a chunk up to 127 behind it is a late or doubled answer to a
// chunk already sent: taken for the chunk just sent, it would skip it. A
// unit busy writing its flash can answer later than one chunk's wait. A
// chunk ahead, 128 away or a 0 two or more behind means the unit names its
// chunks some other way (a count of its own drifts ahead, a unit that stops
// naming them puts 0): that acceptance counts as it stands and ends the
// check for the rest of the upload. Any other answer counts as it stands.
class ChunkAnswers
{
  public:
    // Judges an answer to the data request for chunk sent; true when it
    // answers a chunk sent before and must be passed over.
    bool isStale(int sent, const unsigned char* reply);

  private:
    static constexpr int kNamedToTrust = 2;
    static constexpr int kMostBehind = 127;
    bool m_naming = true; // every acceptance so far named the chunk just sent
    int m_named = 0;
};

// A reply as an exchange hands it back: the bytes the receive delivered
// (all but the last three of the datagram; the whole datagram for a chunk),
// zeros beyond them, its sender and what it says.
struct Reply {
    Outcome outcome = Outcome::None;
    std::array<unsigned char, Protocol::kBufferSize> bytes{};
    quint32 from = 0;

    bool answered() const { return outcome != Outcome::None; }
    const unsigned char* data() const { return bytes.data(); }
    // The unit's data after the reply's three header bytes.
    const unsigned char* payload() const { return bytes.data() + Protocol::kReplyDataOffset; }
    DataCode dataCode() const;
};

// Reads reply (2048 bytes) against the request it answers; answered false
// means nothing came.
Outcome classifyReply(const Request& request, const unsigned char* reply, bool answered);

// Bytes 0 to 2 of a reply are the class, 0, 2: accepted.
bool isAccepted(const unsigned char* reply, unsigned char commandClass);
// Bytes 0 to 3 are the class, 0, the sub-command, 4: wrong password.
bool isWrongPassword(const unsigned char* reply, unsigned char commandClass, unsigned char subCommand);
