/*
 * Loads a JSON catalogue of drum sets into memory once and answers lookups by set name from it.
 * The constructor does all the reading; afterwards the hash does not change until the destructor
 * frees the sets. The numeric lookups go through drumset() and turn a missing set into 0.
 */
#include "device/DrumManager.h"

#include "device/BaseFile.h"
#include "device/Drumset.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The samples go first, because the set holds plain pointers and does not free them itself.
void deleteSet(Drumset *set)
{
    if (!set)
        return;
    qDeleteAll(set->sampleFiles());
    delete set;
}

// Counts never go below 0, whatever the catalogue says.
quint32 count(int value)
{
    // Without the clamp, -1 would convert to 4294967295.
    return quint32(qMax(0, value));
}
} // namespace

DrumManager *DrumManager::instance()
{
    // Initialised once even when several threads make the first call. It is never deleted, so its
    // sets stay valid until the process ends.
    static DrumManager *manager = new DrumManager(QStringLiteral(":/drums/drums.json"));
    return manager;
}

DrumManager::DrumManager(const QString &cataloguePath, QObject *parent) : QObject(parent)
{
    readDrums(cataloguePath);
}

DrumManager::~DrumManager()
{
    for (Drumset *set : qAsConst(m_drumsets))
        deleteSet(set);
}

void DrumManager::readDrums(const QString &path)
{
    QFile file(path);
    // An unreadable file leaves the catalogue empty, as does malformed JSON, whose object() has no
    // entries; lookups then give null or 0.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonObject sets = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = sets.constBegin(); it != sets.constEnd(); ++it) {
        const QJsonObject o = it.value().toObject();
        auto *set = new Drumset();
        set->setPageSize(o.value(QStringLiteral("drumSetPageSize")).toInt());
        const QJsonArray samples = o.value(QStringLiteral("sampleFiles")).toArray();
        // The count is the length of the array, not a field of its own; a missing array gives 0.
        set->setFileCount(samples.size());
        for (const QJsonValue &value : samples) {
            const QJsonObject s = value.toObject();
            auto *sample = new BaseFile();
            sample->setFileName(s.value(QStringLiteral("fileName")).toString());
            sample->setInDeviceFileName(s.value(QStringLiteral("inDeviceFileName")).toString());
            sample->setByteSize(s.value(QStringLiteral("byteSize")).toInt());
            sample->setPageSize(s.value(QStringLiteral("pageSize")).toInt());
            set->sampleFiles().append(sample);
        }
        // Keys of a JSON object are unique, so this insert never displaces, and so leaks, an
        // earlier set.
        m_drumsets.insert(it.key(), set);
    }
}

Drumset *DrumManager::drumset(const QString &drumsetName) const
{
    return m_drumsets.value(drumsetName);
}

quint32 DrumManager::drumsetPageSize(const QString &drumsetName) const
{
    const Drumset *set = drumset(drumsetName);
    return set ? count(set->pageSize()) : 0;
}

quint32 DrumManager::drumsetFileCount(const QString &drumsetName) const
{
    const Drumset *set = drumset(drumsetName);
    return set ? count(set->fileCount()) : 0;
}
