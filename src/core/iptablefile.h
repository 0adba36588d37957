#pragma once

#include <QString>

// The IP table that discovery probes: 20 IPv4 addresses of four bytes each,
// first part first, 80 bytes with no header. An entry 0.0.0.0 is empty.
//
// It lives in two kinds of file:
//  - IP table files (.dat): exactly the 80 bytes, nothing else;
//  - the settings file kconf.ini: the table in bytes 0 to 79; whatever
//    follows is not ours and is kept as it is.
namespace IpTableImage
{

constexpr int kEntries = 20;
constexpr int kSize = 80;
// A settings file written where there was none carries two zero bytes
// after the table.
constexpr int kNewSettingsSize = 82;

extern const char* const kSettingsFileName;

// Why a file operation failed, for the operator's message.
enum class FileError { None, Open, Read, Write, Size };

// Loads the table for the editor from the settings file: a file of at
// least 80 bytes gives its first 80; a missing or shorter file is rewritten
// with 80 zero bytes and the table becomes zeros. When the file cannot be
// read (or is no regular file) the table keeps its contents; when it cannot
// be created the table is zeros anyway. Returns what went wrong, if
// anything.
FileError loadSettings(const QString& path, unsigned char* table);

// Reads the table from the first 80 bytes of the settings file and never
// writes the file. A missing file, one shorter than 80 bytes, one that
// cannot be read or is no regular file gives an error and leaves the table
// as it was.
FileError readSettings(const QString& path, unsigned char* table);

// Stores the table into the settings file without ever making it shorter:
// a file of 80 bytes or more gets bytes 0 to 79 replaced and keeps the rest
// and its length; a file of 1 to 79 bytes becomes the 80-byte table; a
// missing or empty file gets the table and two zero bytes. A save that
// fails, at the write or at the sync to the disk, leaves the file byte for
// byte as it was and as long, and a missing one missing.
FileError saveSettings(const QString& path, const unsigned char* table);

// Reads an IP table file: accepted only when it is a regular file of
// exactly 80 bytes; nothing else is opened (a named pipe would block).
// The table is untouched unless the file is accepted.
FileError importFile(const QString& path, unsigned char* table);

// Writes exactly the 80 bytes, replacing the file whatever it held. The old
// file stays byte for byte as it was when the new one cannot be written
// whole and on the disk, a full disk included. Only a regular file is
// replaced: a named pipe, a socket, a device or a directory at the name is
// refused with nothing written and stays as it was. A symbolic link stays a
// link, and the file it leads to is written.
FileError exportFile(const QString& path, const unsigned char* table);

} // namespace IpTableImage
