/*
 * Puts special entries where a test wants a regular file, and runs a thread that frees a reader
 * waiting on a FIFO. The thread and its owner share two atomics: one stops the loop, the other
 * counts the meetings.
 */
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString failingFile = QStringLiteral("/proc/self/mem");
} // namespace

bool SpecialFiles::hasFailingFile()
{
    return QFileInfo(failingFile).isFile();
}

bool SpecialFiles::make(const QString &kind, const QString &path)
{
    if (kind == QLatin1String("fifo"))
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("failing"))
        return hasFailingFile() && QFile::link(failingFile, path);
    if (kind == QLatin1String("folder")) {
        // The folder is made first so that the link has a target: for path "x" the folder is
        // "x.folder" and "x" is the link.
        const QString folder = path + QStringLiteral(".folder");
        return QDir().mkpath(folder) && QFile::link(folder, path);
    }
    return false;
}

SpecialFiles::FifoGuard::FifoGuard(const QString &path)
    : m_thread([this, name = QFile::encodeName(path)] {
          // Only a FIFO: anything else would take the writer for a reader.
          struct stat status = {};
          // Checked once, so the FIFO must exist before the guard is built; otherwise the thread
          // ends and readersMet() stays 0.
          if (stat(name.constData(), &status) != 0 || !S_ISFIFO(status.st_mode))
              return;
          while (!m_done.load()) {
              // Without a reader the open fails at once (ENXIO); with one it ends the reader's wait.
              const int fd = open(name.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) {
                  // A reader that stays open over several 20 ms rounds is counted once per round.
                  ++m_readers;
                  close(fd);
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
      })
{
}

SpecialFiles::FifoGuard::~FifoGuard()
{
    // The flag must be set before the join, or the loop would not end.
    m_done.store(true);
    m_thread.join();
}
