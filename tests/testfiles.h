#pragma once

// Files as the IP table tests prepare and read them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace testfiles
{

// What stands at a file's place. A named pipe blocks whoever opens it for
// reading until someone writes to it; the device, reached through a link
// by the file's name, never ends.
enum class Start { Missing, Directory, Bytes, Pipe, Device };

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
