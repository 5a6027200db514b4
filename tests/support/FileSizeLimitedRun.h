#pragma once

#include <QString>

#include <functional>

// Runs a piece of code in a forked child whose writes fail once a file would grow past a size limit
// (RLIMIT_FSIZE with SIGXFSZ ignored), as writes fail on a full disk, and hands back the text the code
// returned. The limit stays in the child: the test process and its other threads write as usual.
class FileSizeLimitedRun
{
public:
    // The text `body` returned; a text in angle brackets when the child did not report one.
    static QString run(qint64 maxFileBytes, const std::function<QString()> &body);
};
