#pragma once

#include <QtGlobal>

// The numbers every exchange with a unit shares: where requests go, how long
// they are, and the bytes that name a request (class, 0, sub-command).
namespace Protocol
{

constexpr quint16 kPort = 30070;
constexpr quint32 kBroadcast = 0xFFFFFFFFu;
// Every request is built in, and every reply read into, a buffer of this size.
constexpr int kBufferSize = 2048;
// The length of a request unless its own kind says otherwise.
constexpr int kRequestLength = 959;
// The identify request to one address of the IP table is shorter.
constexpr int kProbeLength = 956;
// A firmware data request: the header, the sequence number, 23 and the chunk.
constexpr int kDataRequestLength = 1029;

// Byte 0: the command class.
constexpr unsigned char kIdentifyClass = 73;
constexpr unsigned char kUnitClass = 1;
constexpr unsigned char kAddressClass = 3;
constexpr unsigned char kFirmwareClass = 6;

// Byte 2: the sub-command of the unit class.
constexpr unsigned char kReadConfiguration = 1;
constexpr unsigned char kReadClock = 6;
constexpr unsigned char kWriteClock = 7;
constexpr unsigned char kRestoreDefaults = 8;
constexpr unsigned char kWriteConfiguration = 9;
constexpr unsigned char kResetSwitch0 = 10;
constexpr unsigned char kResetSwitch1 = 11;
// ... of the address class and of the firmware class.
constexpr unsigned char kChangeAddress = 1;
constexpr unsigned char kFirmwareTransfer = 1;

// Byte 2 of a reply that accepts; byte 3 of one that names a wrong password.
constexpr unsigned char kAcceptedCode = 2;
constexpr unsigned char kWrongPasswordCode = 4;

// The password field: from byte 3; 30 bytes where data follows it.
constexpr int kPasswordOffset = 3;
// What a unit sends back (a record, a clock) follows the class, 0 and code.
constexpr int kReplyDataOffset = 3;
constexpr int kPasswordField = 30;
constexpr int kDataOffset = kPasswordOffset + kPasswordField;

} // namespace Protocol
