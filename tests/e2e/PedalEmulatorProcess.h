#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>

// One emulated pedal: a pedal-emulator process with its two MIDI ports.
class PedalEmulatorProcess
{
public:
    ~PedalEmulatorProcess() { stop(); }

    // Starts the process and waits until its ports are open; the error text, or empty.
    QString start(const QString &model, bool updateMode, const QStringList &options = {})
    {
        QStringList arguments{model};
        if (updateMode)
            arguments << QStringLiteral("--update");
        arguments << options;
        m_output.clear();
        m_process.start(QStringLiteral(KELVARA_PEDAL_EMULATOR), arguments);
        if (!m_process.waitForStarted(30000))
            return m_process.errorString();
        QByteArray output;
        while (!output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(30000))
                return QStringLiteral("emulator gave no ready line: ") +
                       QString::fromLocal8Bit(m_process.readAllStandardError());
            output += m_process.readAllStandardOutput();
        }
        return QString();
    }

    // One line of the emulator's stdin commands ("unmute", "mute-at write-start 2", "reply-fault late"),
    // once the emulator has taken it: false when it refused the line or has ended. The caller's events
    // go on meanwhile, so a window follows what the pedal does.
    bool command(const QByteArray &line)
    {
        if (m_process.state() != QProcess::Running || m_process.write(line + '\n') != line.size() + 1)
            return false;
        const QByteArray done = "done " + line + '\n';
        const QByteArray refused = "refused " + line + '\n';
        int at = -1;
        const bool answered = QTest::qWaitFor(
            [&] {
                m_output += m_process.readAllStandardOutput();
                at = std::max(m_output.indexOf(done), m_output.indexOf(refused));
                return at >= 0 || m_process.state() != QProcess::Running;
            },
            60000);
        if (!answered || at < 0)
            return false;
        const bool taken = m_output.mid(at).startsWith(done);
        m_output.remove(0, m_output.indexOf('\n', at) + 1);
        return taken;
    }

    // Unplugs the pedal: the emulator closes its ports and exits.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(30000))
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.kill();
        m_process.waitForFinished(30000);
        return false;
    }

    // The state the pedal was left in, as the emulator reports it when it quits ("program 0, editor mode
    // off, PC mode off, open file none"); empty until it has quit.
    QString stateAtQuit()
    {
        m_output += m_process.readAllStandardOutput();
        const QByteArray key("state at quit: ");
        const int at = m_output.lastIndexOf(key);
        return at < 0 ? QString() : QString::fromUtf8(m_output.mid(at + key.size()).split('\n').value(0));
    }

private:
    QProcess m_process;
    // What the emulator printed after "ready": the answers to commands and the state at quit.
    QByteArray m_output;
};
