/*
 * Drives the emulator through its standard streams: start() waits for the ready line, and stop()
 * sends quit and kills the process if it does not exit.
 */
#include "support/PedalEmulatorProcess.h"

PedalEmulatorProcess::~PedalEmulatorProcess()
{
    stop();
}

QString PedalEmulatorProcess::start(const QString &program, const QStringList &arguments)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(30000))
        return m_process.errorString();
    QByteArray output;
    // The line may arrive in pieces, so output is gathered; the 30 seconds hold per wait.
    while (!output.contains("ready\n")) {
        if (!m_process.waitForReadyRead(30000))
            return QStringLiteral("emulator gave no ready line: ") +
                   QString::fromLocal8Bit(m_process.readAllStandardError());
        output += m_process.readAllStandardOutput();
    }
    return QString();
}

bool PedalEmulatorProcess::stop()
{
    // Lets the destructor run after an explicit stop().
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
