#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One emulated pedal for the end-to-end tests: a pedal-emulator process with its two MIDI ports.
class PedalEmulatorProcess
{
public:
    ~PedalEmulatorProcess();

    // Starts the emulator program with these arguments (model, options) and waits until its ports are
    // open; the error text, or empty.
    QString start(const QString &program, const QStringList &arguments);
    // Unplugs the pedal: the emulator closes its ports and exits; true when it ended cleanly.
    bool stop();

private:
    QProcess m_process;
};
