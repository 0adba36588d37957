/*
 * Builds every request buffer sent to a unit and reads the replies that come back. Each builder
 * starts from a zero-filled Request, puts the command class at byte 0 and the sub-command at byte
 * 2 through header, then adds the password's Base64 text and any data; the Request's length is how
 * many bytes go out. classifyReply turns a reply into an Outcome, checking first for a wrong
 * password, then for a refused firmware image, then for acceptance. ChunkAnswers keeps state
 * across one upload, so that a late acceptance of an earlier chunk is not taken for the current
 * one.
 */
#include "requests.h"

#include "base64.h"
#include "datetimerecord.h"
#include "firmwareimage.h"

#include <algorithm>
#include <cstring>

namespace
{

// The reads and the clock write are three bytes longer than a plain request.
constexpr int kReadLength = Protocol::kRequestLength + 3;
// The configuration write is the block with its header, password field and
// 9 zero bytes around it.
constexpr int kWriteOverhead = Protocol::kDataOffset + 9;
// Every password's Base64 text is made in a buffer of this size.
constexpr int kCodeCapacity = 64;

// Byte 1 stays 0 from the zero-filled buffer, and isAccepted and isWrongPassword both require a 0
// at byte 1 of the reply.
Request header(unsigned char commandClass, unsigned char subCommand, int length)
{
    Request r;
    r.bytes[0] = commandClass;
    r.bytes[2] = subCommand;
    r.length = length;
    return r;
}

// Holds the password's Base64 text in a zeroed buffer, with count set to what encodePasswordBase64
// returns; the builders copy count bytes of text.
struct PasswordCode {
    unsigned char text[kCodeCapacity] = {};
    int count = 0;
    explicit PasswordCode(const QString& password)
        : count(encodePasswordBase64(password, text, kCodeCapacity))
    {
    }
};

// A unit-class request whose password sits in the 30-byte field, with
// dataLength bytes of data after it.
Request withPasswordField(unsigned char subCommand, int length, const QString& password,
                          const unsigned char* data = nullptr, int dataLength = 0)
{
    Request r = header(Protocol::kUnitClass, subCommand, length);
    const PasswordCode code(password);
    // The text is cut to kPasswordField bytes, so a long password stays inside its 30-byte field.
    const int count = std::min(code.count, Protocol::kPasswordField);
    std::memcpy(r.bytes.data() + Protocol::kPasswordOffset, code.text, static_cast<size_t>(count));
    // Data is clamped to what fits between kDataOffset and the end of the buffer, and a negative
    // length copies nothing. The request's length stays whatever the caller passed.
    dataLength = std::clamp(dataLength, 0, Protocol::kBufferSize - Protocol::kDataOffset);
    if (data)
        std::memcpy(r.bytes.data() + Protocol::kDataOffset, data, static_cast<size_t>(dataLength));
    return r;
}

} // namespace

namespace Requests
{

Request identify(int length)
{
    return header(Protocol::kIdentifyClass, 0, length);
}

Request unitCommand(UnitCommand command, const QString& password)
{
    // Indexed by the enum's position, so this table must list the sub-commands in UnitCommand's
    // declaration order.
    static const unsigned char kSubCommands[] = {Protocol::kRestoreDefaults, Protocol::kResetSwitch0,
                                                 Protocol::kResetSwitch1};
    Request r =
        header(Protocol::kUnitClass, kSubCommands[static_cast<int>(command)], Protocol::kRequestLength);
    const PasswordCode code(password);
    int count = code.count;
    // The defaults request stops at the first '=' of the padding. If the text has no '=',
    // std::find returns the end and the whole text goes.
    if (command == UnitCommand::RestoreDefaults)
        count = static_cast<int>(std::find(code.text, code.text + count, '=') - code.text);
    std::memcpy(r.bytes.data() + Protocol::kPasswordOffset, code.text, static_cast<size_t>(count));
    return r;
}

Request readConfiguration(const QString& password)
{
    return withPasswordField(Protocol::kReadConfiguration, kReadLength, password);
}

Request writeConfiguration(const QString& password, const unsigned char* block, int blockLength)
{
    // Clamped first, so that the length, block plus kWriteOverhead, never passes kBufferSize. The
    // clamp inside withPasswordField then changes nothing.
    blockLength = std::clamp(blockLength, 0, Protocol::kBufferSize - kWriteOverhead);
    return withPasswordField(Protocol::kWriteConfiguration, blockLength + kWriteOverhead, password, block,
                             blockLength);
}

Request readClock(const QString& password)
{
    return withPasswordField(Protocol::kReadClock, kReadLength, password);
}

Request writeClock(const QString& password, const unsigned char* record)
{
    // Copies DateTimeRecord::kSize bytes, so record must point at a whole clock record.
    return withPasswordField(Protocol::kWriteClock, kReadLength, password, record, DateTimeRecord::kSize);
}

Request changeAddress(const unsigned char* address)
{
    Request r = header(Protocol::kAddressClass, Protocol::kChangeAddress, Protocol::kRequestLength);
    // The 4 address bytes go where a password would sit. Nothing checks them, so address must
    // point at 4 bytes.
    std::memcpy(r.bytes.data() + Protocol::kPasswordOffset, address, 4);
    return r;
}

Request firmwareStart(const FirmwareImage& image, const QString& password)
{
    // The image writes the whole start request itself from the password text and its count; only
    // the length is set here.
    Request r;
    r.length = FirmwareImage::kStartRequestLength;
    const PasswordCode code(password);
    image.buildStartRequest(r.bytes.data(), code.text, code.count);
    return r;
}

Request firmwareData(const FirmwareImage& image, int sequence)
{
    Request r;
    r.length = FirmwareImage::kDataRequestLength;
    image.buildDataRequest(sequence, r.bytes.data());
    return r;
}

Request deviceInfo(int length)
{
    // Same class and sub-command as readConfiguration, but with no password and a length chosen by
    // the caller.
    return header(Protocol::kUnitClass, Protocol::kReadConfiguration, length);
}

} // namespace Requests

// Order matters. A wrong-password reply wins over acceptance, and the image refusal is looked for
// only in firmware replies. A reply that matches none of these is Refused.
Outcome classifyReply(const Request& request, const unsigned char* reply, bool answered)
{
    if (!answered)
        return Outcome::None;
    const unsigned char commandClass = request.commandClass();
    if (isWrongPassword(reply, commandClass, request.subCommand()))
        return Outcome::WrongPassword;
    if (commandClass == Protocol::kFirmwareClass && FirmwareImage::isImageRefused(reply))
        return Outcome::ImageRefused;
    if (isAccepted(reply, commandClass))
        return Outcome::Accepted;
    return Outcome::Refused;
}

DataCode Reply::dataCode() const
{
    // A -1 from dataReplyCode means no code; any code not listed here becomes Other.
    switch (FirmwareImage::dataReplyCode(bytes.data())) {
    case -1:
        return DataCode::None;
    case 5:
        return DataCode::ChunkAccepted;
    case 118:
        return DataCode::NotForThisUnit;
    case 23:
        return DataCode::UnitBlocked;
    case 73:
        return DataCode::ImageComplete;
    case 98:
        return DataCode::CrcError;
    default:
        return DataCode::Other;
    }
}

bool ChunkAnswers::isStale(int sent, const unsigned char* reply)
{
    constexpr int kChunkAccepted = 5;
    if (FirmwareImage::dataReplyCode(reply) != kChunkAccepted)
        return false;
    // Byte 3 carries the sequence number's low 8 bits, as the request does,
    // so how far behind the chunk just sent it is counts around 256.
    const auto named = static_cast<unsigned char>(reply[3]);
    // The distance back is taken modulo 256. Sent 257 has low byte 1, and a named 255 gives (1 -
    // 255) mod 256 = 2, two chunks behind. A name equal to the low byte gives 0.
    const auto behind = static_cast<unsigned char>(static_cast<unsigned char>(sent) - named);
    // A chunk behind is passed over only once kNamedToTrust acceptances have named exactly the
    // chunk just sent. One behind is always stale; 2 to 127 behind are stale unless the name is 0.
    if (m_naming && m_named >= kNamedToTrust) {
        // A 0 is what a unit that names no chunk puts there: from two
        // chunks back on it says the unit has stopped naming them.
        if (behind == 1 || (behind >= 2 && behind <= kMostBehind && named != 0))
            return true;
    }
    // An acceptance that names the chunk just sent adds to the trust. Any other acceptance clears
    // m_naming, and nothing sets it again, so no later answer in this upload is stale.
    if (m_naming && behind == 0)
        ++m_named;
    else
        m_naming = false;
    return false;
}

bool isAccepted(const unsigned char* reply, unsigned char commandClass)
{
    // Bytes 0 to 2 are compared against the class, 0 and kAcceptedCode; the sub-command is not
    // checked.
    return reply[0] == commandClass && reply[1] == 0 && reply[2] == Protocol::kAcceptedCode;
}

bool isWrongPassword(const unsigned char* reply, unsigned char commandClass, unsigned char subCommand)
{
    return reply[0] == commandClass && reply[1] == 0 && reply[2] == subCommand &&
           reply[3] == Protocol::kWrongPasswordCode;
}
