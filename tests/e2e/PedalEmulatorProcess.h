#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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

    // One line of the emulator's stdin commands ("mode update", "mute", "reply-fault late").
    bool command(const QByteArray &line)
    {
        return m_process.state() == QProcess::Running && m_process.write(line + '\n') == line.size() + 1
               && m_process.waitForBytesWritten(30000);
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
    QByteArray m_output;
};
