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

// Writes out what the file still buffers and makes the system put it on
// the disk; false when either fails. A full disk or a failing device often
// shows only here, after every write seemed to succeed.
bool finishWriting(QFileDevice& file);
