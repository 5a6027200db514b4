/*
 * Runs the body in a forked child with a lowered file size limit and carries its text back as
 * UTF-8 through a pipe. The child leaves by _exit, with a code other than 0 when a step fails. The
 * parent turns that, or a death by signal, into a text in angle brackets.
 */
#include "support/FileSizeLimitedRun.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

QString FileSizeLimitedRun::run(qint64 maxFileBytes, const std::function<QString()> &body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("<no pipe>");
    // Nothing buffered before the fork may be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return QStringLiteral("<no child>");
    }
    if (child == 0) {
        close(channel[0]);
        // By default SIGXFSZ ends the process; ignored, it leaves the oversized write to fail with
        // EFBIG, which the body can see.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(maxFileBytes);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        const QByteArray text = body().toUtf8();
        for (qint64 done = 0; done < text.size();) {
            const ssize_t written = write(channel[1], text.constData() + done, size_t(text.size() - done));
            if (written <= 0)
                _exit(3);
            done += written;
        }
        // No destructor or exit handler of the test's objects runs in the child.
        _exit(0);
    }
    // With this write end still open here, read would never report the end of the pipe.
    close(channel[1]);
    QByteArray text;
    char buffer[4096];
    // Reading comes before waitpid: a text larger than the pipe's buffer would block the child
    // until somebody reads.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, int(got));
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed with status %1>").arg(status);
    return QString::fromUtf8(text);
}
