// EffectsWriter: writing the effect list in the pedal's firmware-update mode, as a whole file-system
// image built from the list and written over the model's file-system area.
#include "jobs/EffectsWriter.h"

#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <functional>

namespace {
constexpr int stepPauseMs = 100;
constexpr int openPauseMs = 200;
// The last seven pages of the file-system area of the MS models, written once as a test.
constexpr uint testWriteAddress = 0x3B0000;
constexpr uint testWriteBytes = 0x7000;
} // namespace

void EffectsWriter::writeEffectsUpdateMode()
{
    emit writeProgress(tr("Preparation"), 0);
    QByteArray image;
    const QString built =
        m_snapshot.deviceGeneration == 1 ? buildFsImageGen1(image) : buildFsImageGen2(image);
    QString result = built;
    if (built == QLatin1String("ok")) {
        if (quint32(image.size()) / quint32(flashPageSize) > quint32(qMax(0, m_snapshot.fsPageSize)))
            result = tr("FS.bin size is greater than the maximum");
        else if (image.size() % flashPageSize != 0)
            result = tr("FS.bin size mismatch");
        else
            result = writeFsImage(image);
    }
    m_outcome->result = result;
    emit writeEnded(result);
}

QString EffectsWriter::writeFsImage(const QByteArray &image)
{
    const QString ok = QStringLiteral("ok");
    // Runs one step: its line before, and after a pause its completion line; the first failure ends all.
    const auto step = [this, &ok](const QString &name, const std::function<QString()> &operation) {
        log(name + QStringLiteral("..."));
        const QString result = operation();
        if (result != ok)
            return result;
        pause(stepPauseMs);
        log(name + QStringLiteral(" - COMPLTETE\n"));
        return ok;
    };

    pause(openPauseMs);
    QString result = step(QStringLiteral("Connect to device"), [this] { return m_midi->openDevice(); });
    if (result == ok)
        result =
            step(QStringLiteral("Check firmware update mode"), [this] { return m_midi->checkUpdateMode(); });
    if (result == ok && DeviceManager::isMsDevice(m_snapshot.device)) {
        result = step(QStringLiteral("Test FS write"), [this, &ok] {
            const QString erased =
                m_midi->eraseFlash(testWriteAddress, testWriteBytes, tr("Erasing flash memory"), 0);
            if (erased != ok)
                return erased;
            pause(stepPauseMs);
            return m_midi->transferData(testWriteAddress, QByteArray(int(testWriteBytes), char(0xFF)), false);
        });
    }
    // Nothing of the file system has changed yet: a job the runner gave up on stops here.
    if (result == ok && stopHere())
        result = stoppedResult();
    if (result == ok) {
        result = step(QStringLiteral("Erase FS"), [this, &image] {
            const QMetaObject::Connection forward =
                connect(m_midi, &Midi::progress, m_midi, &Midi::writeProgress, Qt::DirectConnection);
            const QString erased = m_midi->eraseFlash(uint(m_snapshot.fsOffset), uint(image.size()),
                                                      tr("Erasing flash memory"), 0);
            disconnect(forward);
            return erased;
        });
    }
    if (result == ok)
        result = step(QStringLiteral("Write FS"), [this, &image] {
            return m_midi->transferData(uint(m_snapshot.fsOffset), image, true);
        });
    if (result == ok)
        result = step(QStringLiteral("End write FS"), [this] { return m_midi->exitUpdateMode(); });
    return result;
}
