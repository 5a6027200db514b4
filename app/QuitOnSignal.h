#pragma once

#include <QObject>

#include <functional>

class ThreadManager;

// Ends the program when its terminal or the system asks it to (SIGINT, which Ctrl+C sends, SIGTERM and
// SIGHUP) as a quit that asks nobody: the device job under way ends first (a read is asked to stop and puts
// the pedal back as it found it; a write or a flash runs to its end), the edited effect lists are saved as
// far as that can be done without a question, and the program quits through the application's own quit, so
// the quit hooks run and the MIDI clients leave the MIDI server. The signal handler only writes the
// signal's number into a socket; all the rest runs in the GUI thread.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    // Handles the three signals from now on (on Unix), for the rest of the process, but for one that the
    // process was started with ignored, which stays ignored. `jobs` is the job runner, null in the fatal
    // start, which runs no job.
    explicit QuitOnSignal(ThreadManager *jobs, QObject *parent = nullptr);

    // For tests: what is done in place of the application's quit.
    void setQuit(const std::function<void()> &quit) { m_quit = quit; }

private:
    void received();
    void quitNow();

    ThreadManager *m_jobs;
    std::function<void()> m_quit;
    bool m_quitting = false;
};
