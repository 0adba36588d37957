#pragma once

// What the fuzz targets share: a check that stops the run with the failed
// condition, so that libFuzzer saves the input that broke a promise of the
// code under test, views of the input as bytes and texts, and a directory
// for the files that the file functions read and write.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace fuzz
{

// In memory where the system offers it: a disk makes the writes and the
// export's sync to disk a hundred times slower.
inline const QTemporaryDir& workDir()
{
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/kelo-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/kelo-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir;
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(content) == content.size());
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Texts reach the parsers from line edits, so every character a QString
// can hold is fair: the first byte chooses how the rest becomes a text
// (Latin-1, UTF-8, or raw UTF-16 with unpaired surrogates and all).
inline QString text(const uint8_t* data, size_t size)
{
    if (size == 0)
        return QString();
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = static_cast<qsizetype>(size - 1);
    switch (data[0] % 3) {
    case 0:
        return QString::fromLatin1(rest, n);
    case 1:
        return QString::fromUtf8(rest, n);
    default: {
        QString t(n / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < n / 2; ++i)
            t[i] = QChar(static_cast<char16_t>(uint8_t(rest[2 * i]) | uint8_t(rest[2 * i + 1]) << 8));
        return t;
    }
    }
}

} // namespace fuzz
