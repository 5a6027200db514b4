#pragma once

#include "app/AppGlobalVariables.h"
#include "device/RtMidiPorts.h"

#include <QCoreApplication>
#include <QResource>
#include <QString>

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
