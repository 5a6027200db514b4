#pragma once

#include "app/AppGlobalVariables.h"
#include "device/RtMidiPorts.h"

#include <QCoreApplication>
#include <QResource>
#include <QString>

#include <functional>

// What an end-to-end test of the jobs needs before its first job: the program's names (its settings
// store), a working MIDI system and the effect bundle of the build's installation. The error text, or
// empty.
inline QString prepareE2eJobs()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    RtMidiPorts ports;
    if (!ports.unavailableText().isEmpty())
        return ports.unavailableText();
    if (!QResource::registerResource(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/effects_zd2.dat")))
        return QStringLiteral("the installation's effect bundle could not be registered");
    return QString();
}

// Opening the pedal, or a job of the runner, against an emulator that has just said "ready": run again
// while it finds no pedal, since a first exchange over ports just connected can go astray. Counted in
// attempts, each of which waits for the pedal's answer as the program does.
inline QString runFindingPedal(const std::function<QString()> &job)
{
    QString result;
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = job();
        if (result != QLatin1String("Device not found"))
            break;
    }
    return result;
}
