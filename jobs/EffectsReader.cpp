/*
 * Opens the pedal, settles whether it is in normal mode and hands over to the reader of the
 * current effect generation. Each path through the slot ends in a single
 * readInstalledEffectsEnded, carrying "ok", an error text or the stop result, so a caller can wait
 * for that signal alone. The generation readers report progress on the Midi object, whose signal
 * the constructor forwards.
 */
#include "jobs/EffectsReader.h"

#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QCoreApplication>

EffectsReader::EffectsReader(const PedalAccess &access, QObject *parent)
    : DeviceWorker(access, parent), m_resultOk(QStringLiteral("ok")), m_midi(access.createMidi(this))
{
    connect(m_midi, &Midi::readInstalledEffectsProgress, this, &EffectsReader::readInstalledEffectsProgress);
}

QString EffectsReader::midiText(const char *text)
{
    return QCoreApplication::translate("Midi", text);
}

void EffectsReader::report(Midi *midi, const QString &message, float completionPercent)
{
    // Emitted on the Midi object, not on the reader; the constructor's connection turns it into
    // the reader's own signal.
    emit midi->readInstalledEffectsProgress(message, completionPercent);
}

void EffectsReader::readInstalledEffects()
{
    AppGlobalVariables *app = AppGlobalVariables::instance();
    const auto end = [this](const QString &result) { emit readInstalledEffectsEnded(result); };

    pause(startPauseMs);
    const QString opened = m_midi->openDevice();
    if (opened != m_resultOk)
        return end(opened);
    pause(stepPauseMs);

    if (DeviceManager::isMsPlusDevice(app->currentDeviceIndex())) {
        // These pedals give their mode only through the firmware version: "1.00" is the update mode.
        if (m_midi->firmwareVersion() == QLatin1String("1.00")) {
            if (Device *device = DeviceManager::instance()->currentDevice())
                device->setIsNormalMode(false);
            app->setIsNormalMode(false);
            // "ok" here does not mean that effects were read: the update mode shows only in the
            // flags set above.
            return end(m_resultOk);
        }
    } else {
        const QString mode = m_midi->checkNormalMode();
        if (mode != m_resultOk)
            return end(mode);
        pause(stepPauseMs);
    }
    if (stopHere())
        return end(stoppedResult());

    emit readInstalledEffectsProgress(tr("Preparation"), 0);
    const QString result = app->currentEffectGeneration() == 1 ? readInstalledEffectsGen1(m_midi)
                                                               : readInstalledEffectsGen2(m_midi);
    if (result == m_resultOk)
        pause(stepPauseMs);
    end(result);
}
