#include "iptablefile.h"

#include "fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace IpTableImage
{

const char* const kSettingsFileName = "kconf.ini";

namespace
{

bool writeAll(QFileDevice& file, const unsigned char* data, qint64 length)
{
    return file.write(reinterpret_cast<const char*>(data), length) == length;
}

} // namespace

FileError readSettings(const QString& path, unsigned char* table)
{
    const QFileInfo info(path);
    // Something that is not a regular file (a pipe would block the reader)
    // is never opened.
    if (!info.isFile())
        return FileError::Open;
    if (info.size() < kSize)
        return FileError::Size;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError::Open;
    char image[kSize];
    if (file.read(image, kSize) != kSize)
        return FileError::Read;
    std::memcpy(table, image, kSize);
    return FileError::None;
}

FileError loadSettings(const QString& path, unsigned char* table)
{
    const QFileInfo info(path);
    // Something that is not a regular file is neither read nor replaced.
    if (info.exists() && !info.isFile())
        return FileError::Open;
    if (info.exists() && info.size() >= kSize)
        return readSettings(path, table);

    std::memset(table, 0, kSize);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileError::Open;
    if (!writeAll(file, table, kSize) || !file.flush())
        return FileError::Write;
    return FileError::None;
}

FileError saveSettings(const QString& path, const unsigned char* table)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return FileError::Open;
    const bool existed = info.exists();
    // Opened for reading and writing, never truncated, and written in place:
    // bytes that are already on the disk take no new room, so a full disk
    // cannot stop the save of a file of 80 bytes or more, and whatever goes
    // wrong, the file cannot end up shorter than it was.
    // Unbuffered, so that a write fails where it fails, with nothing held
    // back to be written later.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return FileError::Open;
    const qint64 oldLength = file.size();
    unsigned char image[kNewSettingsSize] = {};
    std::memcpy(image, table, kSize);
    const qint64 length = oldLength == 0 ? kNewSettingsSize : kSize;
    // The bytes that the table goes over, read before anything is written:
    // a save that fails after some or all of the table went out, at the
    // write or only at the sync, puts them back.
    unsigned char oldBytes[kNewSettingsSize];
    const qint64 overwritten = std::min(oldLength, length);
    const bool oldBytesRead =
        file.seek(0) && file.read(reinterpret_cast<char*>(oldBytes), overwritten) == overwritten;
    if (oldBytesRead && file.seek(0) && writeAll(file, image, length) && finishWriting(file))
        return FileError::None;
    // The file gets its old bytes and its old length back, and one that was
    // not there before goes again.
    if (oldBytesRead && file.seek(0))
        writeAll(file, oldBytes, overwritten);
    file.resize(oldLength);
    finishWriting(file);
    file.close();
    if (!existed)
        QFile::remove(path);
    return oldBytesRead ? FileError::Write : FileError::Read;
}

FileError importFile(const QString& path, unsigned char* table)
{
    // The size first, as the file system gives it: a file of another size,
    // and anything but a regular file, is refused unopened.
    const QFileInfo info(path);
    if (!info.exists())
        return FileError::Open;
    if (!info.isFile() || info.size() != kSize)
        return FileError::Size;
    QFile file;
    switch (openRegularFile(file, path)) {
    case OpenForReading::Opened:
        break;
    case OpenForReading::Directory:
    case OpenForReading::Special:
        return FileError::Size;
    case OpenForReading::Missing:
    case OpenForReading::Failed:
        return FileError::Open;
    }
    // One byte more than the table tells a longer file from an exact one,
    // should the file have changed since its size was taken.
    char image[kSize + 1];
    qint64 total = 0;
    while (total < kSize + 1) {
        const qint64 n = file.read(image + total, kSize + 1 - total);
        if (n < 0)
            return FileError::Read;
        if (n == 0)
            break;
        total += n;
    }
    if (total != kSize)
        return FileError::Size;
    std::memcpy(table, image, kSize);
    return FileError::None;
}

FileError exportFile(const QString& path, const unsigned char* table)
{
    // Only a regular file is replaced, or a free name taken: a pipe, a socket
    // or a device, and a link that leads to one, stays as it is. Through a
    // link, the file it leads to is replaced and the link stays.
    const QString target = replaceableFileName(path);
    if (target.isEmpty())
        return FileError::Open;
    // The table goes to a new file that replaces the old one only once it
    // is whole on the disk; there is no writing in place, which a failure
    // half-way would leave without either table.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return FileError::Open;
    // Every step is checked before the commit: the commit itself would put
    // a file that failed to be written, short or empty, in the old one's
    // place.
    if (!writeAll(file, table, kSize) || !finishWriting(file)) {
        file.cancelWriting();
        return FileError::Write;
    }
    // Looked at again just before the new file takes the name, so that a
    // pipe or a device put there while the table was written is left alone
    // too.
    if (!isReplaceable(target)) {
        file.cancelWriting();
        return FileError::Open;
    }
    if (!file.commit())
        return FileError::Write;
    return FileError::None;
}

} // namespace IpTableImage
