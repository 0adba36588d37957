#pragma once

#include <QtGlobal>

// The numbers of the unit protocol that every part of the program shares.
namespace Protocol
{

constexpr quint32 kBroadcast = 0xFFFFFFFFu;
// Every request and reply buffer holds this many bytes.
constexpr int kBufferSize = 2048;
// The length the tool sends its requests with, the identify broadcast among them.
constexpr int kRequestLength = 959;
// The unicast identify probe is sent a little shorter.
constexpr int kProbeLength = 956;
// Byte 0 of the identify request and of a unit's answer to it.
constexpr unsigned char kIdentifyClass = 73;

} // namespace Protocol
