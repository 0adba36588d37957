#pragma once

// Files as the IP table tests prepare and read them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace testfiles
{

// What stands at a file's place. A named pipe blocks whoever opens it for
// reading until someone writes to it; the device, reached through a link
// by the file's name, never ends. The socket and the device node are made
// at the file's place itself, the node with the numbers of the null device
// so that nothing ever reaches a real one; LinkLoop is a link to itself.
enum class Start { Missing, Directory, Bytes, Pipe, Device, Socket, DeviceNode, LinkLoop };

#ifndef _WIN32
// Whether this process may make device nodes (root, and not in a user
// namespace of its own).
inline bool canMakeDeviceNodes()
{
    QTemporaryDir dir;
    return dir.isValid() && ::mknod(QFile::encodeName(dir.filePath(QStringLiteral("node"))).constData(),
                                    S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// The type, inode, device and link target of what stands at path itself, a
// link not followed: the same text after a call means the same node is
// still there, untouched.
inline QString identity(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    return QStringLiteral("mode %1 inode %2 device %3 size %4 link %5")
        .arg(st.st_mode, 0, 8)
        .arg(st.st_ino)
        .arg(st.st_rdev)
        .arg(st.st_size)
        .arg(QFileInfo(path).symLinkTarget());
}
#endif

// length bytes counting up from first.
inline QByteArray pattern(int length, char first = 1)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char(first + i);
    return b;
}

// Puts a file, a directory, a pipe, a device or nothing at path.
inline void put(const QString& path, Start start, const QByteArray& bytes = QByteArray())
{
    QDir(path).removeRecursively();
    QFile::remove(path);
    if (start == Start::Directory)
        QVERIFY(QDir().mkpath(path));
    if (start == Start::Pipe) {
#ifdef _WIN32
        QFAIL("no named pipes in this file system");
#else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    if (start == Start::Device)
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    if (start == Start::LinkLoop)
        QVERIFY(QFile::link(path, path));
#ifdef _WIN32
    if (start == Start::Socket || start == Start::DeviceNode)
        QFAIL("no sockets or device nodes in this file system");
#else
    if (start == Start::DeviceNode)
        QCOMPARE(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    if (start == Start::Socket) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        QCOMPARE(bound, 0);
    }
#endif
    if (start == Start::Bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
}

// The file's bytes; a null QByteArray when it cannot be read.
inline QByteArray contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray all = f.readAll();
    return all.isNull() ? QByteArray("") : all;
}

} // namespace testfiles

Q_DECLARE_METATYPE(testfiles::Start)
