/*
 * Holds the state of one effect in a list: what the catalogue says about it, what was found on the
 * pedal and what the user chose. Readers of the catalogue or the pedal fill it through the
 * setters, and listeners follow the change signals. The names, the group, the cut mark and the
 * index on the pedal have inline setters without a signal, so whoever changes those must refresh
 * its readers by other means. The record does no cross-checking between its fields.
 */
#pragma once

#include "catalogue/EffectManager.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class EffectFile;

// One effect as the user sees it: names, type, descriptions, the models it comes from, its file
// variants (not owned), and its state in the current effect list (selection, lock, the installed
// copy on the pedal, update marks and the pending action of the next write).
class Effect : public QObject
{
    Q_OBJECT

public:
    // The constructor adds no file variants. Records made by the catalogue reader get no parent
    // and are deleted by EffectManager's destructor.
    explicit Effect(QObject *parent = nullptr);

    const QStringList &names() const { return m_names; }
    const QString &type() const { return m_type; }
    const QString &descriptionEng() const { return m_descriptionEng; }
    const QString &descriptionRus() const { return m_descriptionRus; }
    const QStringList &devicesContain() const { return m_devicesContain; }
    const QVector<EffectFile *> &effectFiles() const { return m_effectFiles; }
    int currentEffectFileNumber() const { return m_currentEffectFileNumber; }
    bool checked() const { return m_checked; }
    bool locked() const { return m_locked; }
    bool isFromResource() const { return m_isFromResource; }
    bool available() const { return m_available; }
    const QString &fileNameInDevice() const { return m_fileNameInDevice; }
    // The pedal holds a copy of it.
    bool isInstalled() const { return !m_fileNameInDevice.isEmpty(); }
    const QString &versionInDevice() const { return m_versionInDevice; }
    int groupInDevice() const { return m_groupInDevice; }
    // The pedal's copy is of this release but cut short by a write: it is to be written again whole.
    bool cutInDevice() const { return m_cutInDevice; }
    qint64 indexInDevice() const { return m_indexInDevice; }
    int byteSizeInDevice() const { return m_byteSizeInDevice; }
    int pageSizeInDevice() const { return m_pageSizeInDevice; }
    // File name to a whole number for each companion found on the pedal.
    const QHash<QString, int> &companionFilesInDevice() const { return m_companionFilesInDevice; }
    bool versionUpdateAvailable() const { return m_versionUpdateAvailable; }
    bool skipVersionUpdate() const { return m_skipVersionUpdate; }
    bool smallSizeUpdateAvailable() const { return m_smallSizeUpdateAvailable; }
    bool skipSmallSizeUpdate() const { return m_skipSmallSizeUpdate; }
    const QString &defaultDescriptionEng() const { return m_defaultDescriptionEng; }
    const QString &defaultDescriptionRus() const { return m_defaultDescriptionRus; }
    EffectManager::Action action() const { return m_action; }

    // Silent, so the catalogue reader completes the list, including the names of the file
    // variants, before it hands the effect to the list model.
    void setNames(const QStringList &names) { m_names = names; }
    void setType(const QString &type);
    void setDescriptionEng(const QString &description);
    void setDescriptionRus(const QString &description);
    // Emits on every call: the device filter re-reads the list whenever a reader sets it.
    void setDevicesContain(const QStringList &devices);
    void addEffectFile(EffectFile *file);
    void setCurrentEffectFileNumber(int number);
    void setChecked(bool checked);
    void setLocked(bool locked);
    void setIsFromResource(bool isFromResource);
    void setAvailable(bool available);
    void setFileNameInDevice(const QString &fileName);
    void setVersionInDevice(const QString &version);
    // This setter and the next two store without comparing and without a signal.
    void setGroupInDevice(int group) { m_groupInDevice = group; }
    void setCutInDevice(bool cut) { m_cutInDevice = cut; }
    void setIndexInDevice(qint64 index) { m_indexInDevice = index; }
    void setByteSizeInDevice(int byteSize);
    void setPageSizeInDevice(int pageSize);
    void setCompanionFilesInDevice(const QHash<QString, int> &files);
    void setVersionUpdateAvailable(bool available);
    void setSkipVersionUpdate(bool skip);
    void setSmallSizeUpdateAvailable(bool available);
    void setSkipSmallSizeUpdate(bool skip);
    void setDefaultDescriptionEng(const QString &description);
    void setDefaultDescriptionRus(const QString &description);
    void setAction(EffectManager::Action action);

signals:
    void typeChanged();
    void descriptionEngChanged();
    void descriptionRusChanged();
    void devicesContainChanged();
    void effectFilesChanged();
    void currentEffectFileNumberChanged();
    void checkedChanged();
    void lockedChanged();
    void isFromResourceChanged();
    void availableChanged();
    void fileNameInDeviceChanged();
    void versionInDeviceChanged();
    void byteSizeInDeviceChanged();
    void pageSizeInDeviceChanged();
    void companionFilesInDeviceChanged();
    void versionUpdateAvailableChanged();
    void smallSizeUpdateAvailableChanged();
    void skipVersionUpdateChanged();
    void skipSmallSizeUpdateChanged();
    void defaultDescriptionEngChanged();
    void defaultDescriptionRusChanged();
    void actionChanged();

private:
    QStringList m_names;
    QString m_type;
    QString m_descriptionEng;
    QString m_descriptionRus;
    QStringList m_devicesContain;
    // Pointers only: deleting the effect leaves the files alive. EffectManager collects both the
    // files and the effects and deletes them itself.
    QVector<EffectFile *> m_effectFiles;
    // Starts at the first variant.
    int m_currentEffectFileNumber = 0;
    bool m_checked = false;
    bool m_locked = false;
    // True until a reader says otherwise. Rows with false are the ones whose in-device name
    // EffectManager may reassign on a conflict.
    bool m_isFromResource = true;
    // The catalogue reader overrides this default with false, until the list model recounts for
    // the selected model.
    bool m_available = true;
    // Empty means not installed; isInstalled() tests nothing else.
    QString m_fileNameInDevice;
    QString m_versionInDevice;
    // -1 stands for no group known.
    int m_groupInDevice = -1;
    bool m_cutInDevice = false;
    // Signed 64 bits hold the whole quint32 range used by EffectFile::effectIndex() and leave -1
    // outside it. In 32 bits, -1 would coincide with index 0xFFFFFFFF.
    qint64 m_indexInDevice = -1;
    int m_byteSizeInDevice = 0;
    int m_pageSizeInDevice = 0;
    QHash<QString, int> m_companionFilesInDevice;
    bool m_versionUpdateAvailable = false;
    bool m_skipVersionUpdate = false;
    bool m_smallSizeUpdateAvailable = false;
    bool m_skipSmallSizeUpdate = false;
    // The reader copies the catalogue descriptions here, so the original text stays at hand when
    // the shown description is changed.
    QString m_defaultDescriptionEng;
    QString m_defaultDescriptionRus;
    EffectManager::Action m_action = EffectManager::UndefinedAction;
};
