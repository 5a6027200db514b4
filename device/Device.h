/*
 * Declares a record of device properties that several threads may read and write. Each getter goes
 * through read(), which copies one field under the mutex, and each setter goes through update(),
 * which stores under the same mutex and emits after releasing it. The lock covers a single field
 * access, so two getter calls in a row do not form a snapshot. A new property needs its Q_PROPERTY
 * line, getter, setter, signal and field, with the setter passing the signal that belongs to its
 * field.
 */
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

// One pedal model's fixed description from the built-in device catalogue, plus its two run-time
// flags (connected, normal mode). The catalogue loader creates the records; they live as long as the
// program.
//
// Records are read and written from the GUI thread, the device search and the device jobs: the
// fields sit behind one mutex and the change signals are emitted outside it, in the writing thread.
class Device : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(quint8 number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(quint8 effectGeneration READ effectGeneration WRITE setEffectGeneration NOTIFY
                   effectGenerationChanged)
    Q_PROPERTY(quint8 id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(quint8 subId READ subId WRITE setSubId NOTIFY subIdChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString iconFirmwareChange READ iconFirmwareChange WRITE setIconFirmwareChange NOTIFY
                   iconFirmwareChangeChanged)
    Q_PROPERTY(QString iconFactoryReset READ iconFactoryReset WRITE setIconFactoryReset NOTIFY
                   iconFactoryResetChanged)
    Q_PROPERTY(bool readInstalledEffectsSupport READ readInstalledEffectsSupport WRITE
                   setReadInstalledEffectsSupport NOTIFY readInstalledEffectsSupportChanged)
    Q_PROPERTY(bool normalModeWriteEffectsSupport READ normalModeWriteEffectsSupport WRITE
                   setNormalModeWriteEffectsSupport NOTIFY normalModeWriteEffectsSupportChanged)
    Q_PROPERTY(
        bool firmwareUpdateModeWriteEffectsSupport READ firmwareUpdateModeWriteEffectsSupport WRITE
            setFirmwareUpdateModeWriteEffectsSupport NOTIFY firmwareUpdateModeWriteEffectsSupportChanged)
    Q_PROPERTY(bool firmwareChangeSupport READ firmwareChangeSupport WRITE setFirmwareChangeSupport NOTIFY
                   firmwareChangeSupportChanged)
    Q_PROPERTY(Device::ZicSupport zicSupport READ zicSupport WRITE setZicSupport NOTIFY zicSupportChanged)
    Q_PROPERTY(bool isDrumsSupport READ isDrumsSupport WRITE setIsDrumsSupport NOTIFY isDrumsSupportChanged)
    Q_PROPERTY(QString drumset READ drumset WRITE setDrumset NOTIFY drumsetChanged)
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isNormalMode READ isNormalMode WRITE setIsNormalMode NOTIFY isNormalModeChanged)
    Q_PROPERTY(quint32 numberPatches READ numberPatches WRITE setNumberPatches NOTIFY numberPatchesChanged)
    Q_PROPERTY(quint32 numberEffectsInPatch READ numberEffectsInPatch WRITE setNumberEffectsInPatch NOTIFY
                   numberEffectsInPatchChanged)
    Q_PROPERTY(quint32 metadataPagesNumber READ metadataPagesNumber WRITE setMetadataPagesNumber NOTIFY
                   metadataPagesNumberChanged)
    Q_PROPERTY(quint32 metadataFilesCount READ metadataFilesCount WRITE setMetadataFilesCount NOTIFY
                   metadataFilesCountChanged)
    Q_PROPERTY(quint32 maxFilesInFs READ maxFilesInFs WRITE setMaxFilesInFs NOTIFY maxFilesInFsChanged)
    Q_PROPERTY(quint32 startingAddressFilesInFs READ startingAddressFilesInFs WRITE
                   setStartingAddressFilesInFs NOTIFY startingAddressFilesInFsChanged)
    Q_PROPERTY(QString fwBootFile READ fwBootFile WRITE setFwBootFile NOTIFY fwBootFileChanged)
    Q_PROPERTY(int fwBootPageSize READ fwBootPageSize WRITE setFwBootPageSize NOTIFY fwBootPageSizeChanged)
    Q_PROPERTY(int fwBootOffset READ fwBootOffset WRITE setFwBootOffset NOTIFY fwBootOffsetChanged)
    Q_PROPERTY(QString fwMainFile READ fwMainFile WRITE setFwMainFile NOTIFY fwMainFileChanged)
    Q_PROPERTY(int fwMainPageSize READ fwMainPageSize WRITE setFwMainPageSize NOTIFY fwMainPageSizeChanged)
    Q_PROPERTY(int fwMainOffset READ fwMainOffset WRITE setFwMainOffset NOTIFY fwMainOffsetChanged)
    Q_PROPERTY(
        QString fwMainInfoFile READ fwMainInfoFile WRITE setFwMainInfoFile NOTIFY fwMainInfoFileChanged)
    Q_PROPERTY(int fwMainInfoPageSize READ fwMainInfoPageSize WRITE setFwMainInfoPageSize NOTIFY
                   fwMainInfoPageSizeChanged)
    Q_PROPERTY(
        int fwMainInfoOffset READ fwMainInfoOffset WRITE setFwMainInfoOffset NOTIFY fwMainInfoOffsetChanged)
    Q_PROPERTY(QString fwPresetFile READ fwPresetFile WRITE setFwPresetFile NOTIFY fwPresetFileChanged)
    Q_PROPERTY(
        int fwPresetPageSize READ fwPresetPageSize WRITE setFwPresetPageSize NOTIFY fwPresetPageSizeChanged)
    Q_PROPERTY(int fwPresetOffset READ fwPresetOffset WRITE setFwPresetOffset NOTIFY fwPresetOffsetChanged)
    Q_PROPERTY(QString fwFsFile READ fwFsFile WRITE setFwFsFile NOTIFY fwFsFileChanged)
    Q_PROPERTY(int fwFsPageSize READ fwFsPageSize WRITE setFwFsPageSize NOTIFY fwFsPageSizeChanged)
    Q_PROPERTY(int fwFsOffset READ fwFsOffset WRITE setFwFsOffset NOTIFY fwFsOffsetChanged)

public:
    // The kind of icon file that goes with each effect file on the pedal.
    enum ZicSupport
    {
        // The value 0 makes a plain condition on zicSupport() false for models without icon files;
        // the enumeration is unscoped, so it converts to a number by itself.
        no = 0,
        singleIconZic = 1,
        dualIconZic = 2
    };
    // Registers the enumerator names with the meta-object system, so values can be converted to
    // and from their names at run time. Renaming an enumerator changes the text such a lookup
    // expects.
    Q_ENUM(ZicSupport)

    explicit Device(QObject *parent = nullptr);

    // The getters return copies, never references into the record, so a caller keeps a steady
    // value while another thread writes. Code that needs the same value twice should store it in a
    // local variable, since a second call may return a newer one.
    QString name() const { return read(m_name); }
    quint8 number() const { return read(m_number); }
    quint8 effectGeneration() const { return read(m_effectGeneration); }
    quint8 id() const { return read(m_id); }
    quint8 subId() const { return read(m_subId); }
    QString icon() const { return read(m_icon); }
    QString iconFirmwareChange() const { return read(m_iconFirmwareChange); }
    QString iconFactoryReset() const { return read(m_iconFactoryReset); }
    // The support flags answer separate questions: reading the installed effects, and writing
    // effects in normal mode or in firmware update mode. All start as false, so a capability not
    // filled in counts as missing.
    bool readInstalledEffectsSupport() const { return read(m_readInstalledEffectsSupport); }
    bool normalModeWriteEffectsSupport() const { return read(m_normalModeWriteEffectsSupport); }
    bool firmwareUpdateModeWriteEffectsSupport() const
    {
        return read(m_firmwareUpdateModeWriteEffectsSupport);
    }
    bool firmwareChangeSupport() const { return read(m_firmwareChangeSupport); }
    ZicSupport zicSupport() const { return read(m_zicSupport); }
    bool isDrumsSupport() const { return read(m_isDrumsSupport); }
    QString drumset() const { return read(m_drumset); }
    // Together with isNormalMode() this is the changing part of the record. Testing both takes the
    // lock twice, so either flag may change between the two calls.
    bool isConnected() const { return read(m_isConnected); }
    bool isNormalMode() const { return read(m_isNormalMode); }
    quint32 numberPatches() const { return read(m_numberPatches); }
    quint32 numberEffectsInPatch() const { return read(m_numberEffectsInPatch); }
    quint32 metadataPagesNumber() const { return read(m_metadataPagesNumber); }
    quint32 metadataFilesCount() const { return read(m_metadataFilesCount); }
    quint32 maxFilesInFs() const { return read(m_maxFilesInFs); }
    quint32 startingAddressFilesInFs() const { return read(m_startingAddressFilesInFs); }
    // The firmware getters come in groups of file, page size and offset. Nothing here checks one
    // against the others, so whoever fills in the record must supply values that fit together.
    QString fwBootFile() const { return read(m_fwBootFile); }
    int fwBootPageSize() const { return read(m_fwBootPageSize); }
    int fwBootOffset() const { return read(m_fwBootOffset); }
    QString fwMainFile() const { return read(m_fwMainFile); }
    int fwMainPageSize() const { return read(m_fwMainPageSize); }
    int fwMainOffset() const { return read(m_fwMainOffset); }
    QString fwMainInfoFile() const { return read(m_fwMainInfoFile); }
    int fwMainInfoPageSize() const { return read(m_fwMainInfoPageSize); }
    int fwMainInfoOffset() const { return read(m_fwMainInfoOffset); }
    QString fwPresetFile() const { return read(m_fwPresetFile); }
    int fwPresetPageSize() const { return read(m_fwPresetPageSize); }
    int fwPresetOffset() const { return read(m_fwPresetOffset); }
    QString fwFsFile() const { return read(m_fwFsFile); }
    int fwFsPageSize() const { return read(m_fwFsPageSize); }
    int fwFsOffset() const { return read(m_fwFsOffset); }

    // Setters may be called from any thread, but directly connected slots then run in that thread
    // before the setter returns. The caller should hold no lock that such a slot could need.
    void setName(const QString &value);
    void setNumber(quint8 value);
    void setEffectGeneration(quint8 value);
    void setId(quint8 value);
    void setSubId(quint8 value);
    void setIcon(const QString &value);
    void setIconFirmwareChange(const QString &value);
    void setIconFactoryReset(const QString &value);
    void setReadInstalledEffectsSupport(bool value);
    void setNormalModeWriteEffectsSupport(bool value);
    void setFirmwareUpdateModeWriteEffectsSupport(bool value);
    void setFirmwareChangeSupport(bool value);
    void setZicSupport(ZicSupport value);
    void setIsDrumsSupport(bool value);
    void setDrumset(const QString &value);
    // Setting the state it already has is silent, so a search that repeats its finding does not
    // disturb listeners.
    void setIsConnected(bool value);
    void setIsNormalMode(bool value);
    void setNumberPatches(quint32 value);
    void setNumberEffectsInPatch(quint32 value);
    void setMetadataPagesNumber(quint32 value);
    void setMetadataFilesCount(quint32 value);
    void setMaxFilesInFs(quint32 value);
    void setStartingAddressFilesInFs(quint32 value);
    void setFwBootFile(const QString &value);
    void setFwBootPageSize(int value);
    void setFwBootOffset(int value);
    void setFwMainFile(const QString &value);
    void setFwMainPageSize(int value);
    void setFwMainOffset(int value);
    void setFwMainInfoFile(const QString &value);
    void setFwMainInfoPageSize(int value);
    void setFwMainInfoOffset(int value);
    void setFwPresetFile(const QString &value);
    void setFwPresetPageSize(int value);
    void setFwPresetOffset(int value);
    void setFwFsFile(const QString &value);
    void setFwFsPageSize(int value);
    void setFwFsOffset(int value);

signals:
    // The signals carry no value; a slot calls the getter. With a queued connection to another
    // thread the field may have changed again by then, so the slot sees the latest value and not
    // necessarily the one that caused the signal.
    void nameChanged();
    void numberChanged();
    void effectGenerationChanged();
    void idChanged();
    void subIdChanged();
    void iconChanged();
    void iconFirmwareChangeChanged();
    void iconFactoryResetChanged();
    void readInstalledEffectsSupportChanged();
    void normalModeWriteEffectsSupportChanged();
    void firmwareUpdateModeWriteEffectsSupportChanged();
    void firmwareChangeSupportChanged();
    void zicSupportChanged();
    void isDrumsSupportChanged();
    void drumsetChanged();
    // Tells only that the flag changed, in either direction, so a slot must read isConnected() to
    // tell arrival from removal.
    void isConnectedChanged();
    void isNormalModeChanged();
    void numberPatchesChanged();
    void numberEffectsInPatchChanged();
    void metadataPagesNumberChanged();
    void metadataFilesCountChanged();
    void maxFilesInFsChanged();
    void startingAddressFilesInFsChanged();
    void fwBootFileChanged();
    void fwBootPageSizeChanged();
    void fwBootOffsetChanged();
    void fwMainFileChanged();
    void fwMainPageSizeChanged();
    void fwMainOffsetChanged();
    void fwMainInfoFileChanged();
    void fwMainInfoPageSizeChanged();
    void fwMainInfoOffsetChanged();
    void fwPresetFileChanged();
    void fwPresetPageSizeChanged();
    void fwPresetOffsetChanged();
    void fwFsFileChanged();
    void fwFsPageSizeChanged();
    void fwFsOffsetChanged();

private:
    // Works for each field type because T is deduced from the field passed in. The argument is a
    // reference, so nothing is copied until the lock is held.
    template <typename T> T read(const T &field) const
    {
        QMutexLocker locker(&m_mutex);
        // The return value is built before the locker is destroyed, so the copy is complete while
        // writers are still shut out.
        return field;
    }
    // Stores a different value and emits its change signal outside the lock.
    template <typename T> void update(T &field, const T &value, void (Device::*changed)())
    {
        {
            // The inner block exists for this locker: its end releases the mutex before the signal
            // goes out.
            QMutexLocker locker(&m_mutex);
            // Comparing and storing under one lock means that of two threads setting the same new
            // value only one stores it and emits. The early return also leaves through the locker,
            // so the mutex is released.
            if (field == value)
                return;
            field = value;
        }
        // A directly connected slot usually calls a getter of this record, which locks the same
        // mutex. That mutex is not recursive, so emitting inside the block above would deadlock.
        // Since the lock is free here, signals of two writing threads can arrive in another order
        // than their values were stored.
        emit(this->*changed)();
    }

    // Mutable because the const getters lock it too. Each record has its own, so work on one
    // device never waits for another.
    mutable QMutex m_mutex;
    // From here on the fields are reached only through read() and update(); touching one directly
    // would bypass the lock and, on a write, the signal.
    QString m_name;
    // The numeric defaults are real values to update(): setting 0 on a new record is no change and
    // emits nothing.
    quint8 m_number = 0;
    quint8 m_effectGeneration = 0;
    quint8 m_id = 0;
    quint8 m_subId = 0;
    QString m_icon;
    QString m_iconFirmwareChange;
    QString m_iconFactoryReset;
    bool m_readInstalledEffectsSupport = false;
    bool m_normalModeWriteEffectsSupport = false;
    bool m_firmwareUpdateModeWriteEffectsSupport = false;
    bool m_firmwareChangeSupport = false;
    // A record whose icon kind was never set behaves as a model without icon files.
    ZicSupport m_zicSupport = no;
    bool m_isDrumsSupport = false;
    QString m_drumset;
    // Both run-time flags start as false, so a new record counts as not connected until a caller
    // says otherwise.
    bool m_isConnected = false;
    bool m_isNormalMode = false;
    quint32 m_numberPatches = 0;
    quint32 m_numberEffectsInPatch = 0;
    quint32 m_metadataPagesNumber = 0;
    quint32 m_metadataFilesCount = 0;
    quint32 m_maxFilesInFs = 0;
    quint32 m_startingAddressFilesInFs = 0;
    // An empty name is the starting state of each firmware file field, with page size and offset 0
    // beside it.
    QString m_fwBootFile;
    int m_fwBootPageSize = 0;
    int m_fwBootOffset = 0;
    QString m_fwMainFile;
    int m_fwMainPageSize = 0;
    int m_fwMainOffset = 0;
    QString m_fwMainInfoFile;
    int m_fwMainInfoPageSize = 0;
    int m_fwMainInfoOffset = 0;
    QString m_fwPresetFile;
    int m_fwPresetPageSize = 0;
    int m_fwPresetOffset = 0;
    QString m_fwFsFile;
    int m_fwFsPageSize = 0;
    int m_fwFsOffset = 0;
};
