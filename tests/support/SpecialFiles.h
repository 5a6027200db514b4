#pragma once

#include <QString>

#include <atomic>
#include <thread>

// What may stand where a reader of files from outside expects a regular file, for tests that check the
// reader refuses it without blocking and without reading without end.
class SpecialFiles
{
public:
    // Makes at `path` what `kind` names: "fifo" a FIFO, "zero" a link to /dev/zero, "folder" a link to
    // a new folder beside it (`path` + ".folder"), "failing" a link to a regular file whose first read
    // fails with an I/O error. False when `kind` names none of them or it failed.
    static bool make(const QString &kind, const QString &path);
    // Whether this system has the file that "failing" links to (Linux's /proc/self/mem: the reader's own
    // memory, whose first page is never mapped).
    static bool hasFailingFile();

    // While it lives, a writer comes to the FIFO at `path` (nothing else) and goes at once, again and again:
    // a reader that opened the FIFO, and would wait there for ever, then reads its end, so such a fault shows
    // as a wrong result rather than as a test that hangs. Counts the readers it met.
    class FifoGuard
    {
    public:
        explicit FifoGuard(const QString &path);
        ~FifoGuard();
        FifoGuard(const FifoGuard &) = delete;
        FifoGuard &operator=(const FifoGuard &) = delete;
        // How often the FIFO had a reader; 0 while nothing opened it.
        int readersMet() const { return m_readers.load(); }

    private:
        std::atomic<bool> m_done{false};
        std::atomic<int> m_readers{0};
        std::thread m_thread;
    };
};
