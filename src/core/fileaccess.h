#pragma once

// Files the operator names, read and written so that nothing blocks and no
// failure passes unseen.

#include <QString>

class QFile;
class QFileDevice;

enum class OpenForReading {
    Opened,
    Missing,
    Directory,
    Special, // a named pipe, a socket or a device
    Failed,
};

// Opens path for reading when it is a regular file. Anything else is
// refused without waiting: a named pipe would block the window in open()
// until some other program writes to it, and a device may never end. What
// stands at the name is checked again on the open file, so that a file
// swapped for a pipe in between is refused all the same.
OpenForReading openRegularFile(QFile& file, const QString& path);

// The name of the file that a new file put in path's place replaces: path
// itself, or where the chain of symbolic links that starts there ends, so
// that a link stays a link and the file it leads to is replaced. Empty when
// nothing may be replaced there: a named pipe, a socket or a device would be
// done away with by a regular file put in its place (as root, even the
// system's own devices), and a directory, a chain of links without end or a
// name that cannot be looked at is no file to replace either. A link that
// leads to nothing leads to a free name.
QString replaceableFileName(const QString& path);

// True when name itself, a link not followed, is a regular file or free: what
// a rename onto name may replace. Nothing is opened, so that no device is
// touched and no pipe can block.
bool isReplaceable(const QString& name);

// Writes out what the file still buffers and makes the system put it on
// the disk; false when either fails. A full disk or a failing device often
// shows only here, after every write seemed to succeed.
bool finishWriting(QFileDevice& file);

// For the tests: the next finishWriting does its work and then reports a
// failure, as a disk whose sync fails after every write went through.
void failNextFinishWriting();
