/*
 * Checks what stands at an operator's path before the window reads or replaces it, and finishes
 * writes with a sync. The type checks open nothing that could block; replaceableFileName follows
 * symbolic links to the name a replacement should take; finishWriting flushes and syncs, honouring
 * a one-shot failure flag that tests set.
 */
#include "fileaccess.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

#ifdef _WIN32
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

OpenForReading openRegularFile(QFile& file, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return OpenForReading::Missing;
    if (info.isDir())
        return OpenForReading::Directory;
    if (!info.isFile())
        return OpenForReading::Special;
#ifdef _WIN32
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? OpenForReading::Opened : OpenForReading::Failed;
#else
    // Not blocking, so that even a pipe put there since the check above
    // cannot hold the open; a regular file reads as ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file removed after the QFileInfo check reads as missing, like one that was never there.
    if (fd < 0)
        return errno == ENOENT ? OpenForReading::Missing : OpenForReading::Failed;
    struct stat st;
    OpenForReading result = OpenForReading::Opened;
    if (::fstat(fd, &st) != 0)
        result = OpenForReading::Failed;
    else if (S_ISDIR(st.st_mode))
        result = OpenForReading::Directory;
    else if (!S_ISREG(st.st_mode))
        result = OpenForReading::Special;
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        result = OpenForReading::Failed;
    // QFile owns the descriptor only once its open succeeded, so every other result closes it
    // here.
    if (result != OpenForReading::Opened)
        ::close(fd);
    return result;
#endif
}

QString replaceableFileName(const QString& path)
{
    // The system itself gives up on a chain of more links than this.
    constexpr int kMaxLinks = 40;
    QString name = path;
    // At most 41 lookups: a chain longer than kMaxLinks leaves the loop and yields an empty name.
    for (int links = 0; links <= kMaxLinks; ++links) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return isReplaceable(name) ? name : QString();
        name = info.symLinkTarget();
    }
    return QString();
}

bool isReplaceable(const QString& name)
{
#ifdef _WIN32
    const QFileInfo info(name);
    return !info.isSymLink() && (info.isFile() || !info.exists());
#else
    struct stat st;
    // lstat looks at a link itself; a free name (ENOENT) may be replaced, while any other error,
    // such as no permission, refuses.
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
#endif
}

namespace
{
std::atomic<bool> failingNextFinish{false};
} // namespace

bool finishWriting(QFileDevice& file)
{
    // Cleared before the flush, so a forced failure is spent even when the flush fails first.
    const bool failing = failingNextFinish.exchange(false);
    if (!file.flush())
        return false;
#ifdef _WIN32
    const bool synced = ::_commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    return synced && !failing;
}

void failNextFinishWriting()
{
    failingNextFinish = true;
}
