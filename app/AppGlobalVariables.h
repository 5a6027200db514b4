#pragma once

#include "device/DeviceManager.h"

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

// The process-wide state: identity, build flags, the current model and generation, flags shared by
// the user interface and the device jobs, the mirrors of the writing options, and the one settings
// store of the classes (the same store as the QML's default settings).
//
// Every property may be read and written from any thread: the fields sit behind one mutex, and the
// change signals are emitted outside it, in the writing thread.
class AppGlobalVariables : public QObject
{
    Q_OBJECT
    // Identity and build constants.
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(int appVersionMajor READ appVersionMajor CONSTANT)
    Q_PROPERTY(int appVersionMinor READ appVersionMinor CONSTANT)
    Q_PROPERTY(int appVersionPatch READ appVersionPatch CONSTANT)
    Q_PROPERTY(int appVersionBuild READ appVersionBuild CONSTANT)
    Q_PROPERTY(QString appVersionLabel READ appVersionLabel CONSTANT)
    Q_PROPERTY(QString os READ os CONSTANT)
    Q_PROPERTY(QString appArchitecture READ appArchitecture CONSTANT)
    Q_PROPERTY(QString appVersionShort READ appVersionShort CONSTANT)
    Q_PROPERTY(QString appVersionLong READ appVersionLong CONSTANT)
    Q_PROPERTY(QString urlDistInfo READ urlDistInfo CONSTANT)
    Q_PROPERTY(QString webSiteUrl READ webSiteUrl CONSTANT)
    Q_PROPERTY(bool isDebug READ isDebug CONSTANT)
    Q_PROPERTY(bool isTest READ isTest CONSTANT)
    Q_PROPERTY(int toolTipDelay READ toolTipDelay CONSTANT)
    Q_PROPERTY(int toolTipTimeout READ toolTipTimeout CONSTANT)
    Q_PROPERTY(bool isEnabledDeveloperFunctions READ isEnabledDeveloperFunctions CONSTANT)
    Q_PROPERTY(QSettings *settings READ settings CONSTANT)
    // Start-up and shared run-time flags.
    Q_PROPERTY(bool isFatalError READ isFatalError WRITE setIsFatalError NOTIFY isFatalErrorChanged)
    Q_PROPERTY(
        QString fatalErrorText READ fatalErrorText WRITE setFatalErrorText NOTIFY fatalErrorTextChanged)
    Q_PROPERTY(bool startupOpenFileGen1Error READ startupOpenFileGen1Error WRITE setStartupOpenFileGen1Error
                   NOTIFY startupOpenFileGen1ErrorChanged)
    Q_PROPERTY(QString startupOpenFileGen1Text READ startupOpenFileGen1Text WRITE setStartupOpenFileGen1Text
                   NOTIFY startupOpenFileGen1TextChanged)
    Q_PROPERTY(bool startupOpenFileGen2Error READ startupOpenFileGen2Error WRITE setStartupOpenFileGen2Error
                   NOTIFY startupOpenFileGen2ErrorChanged)
    Q_PROPERTY(QString startupOpenFileGen2Text READ startupOpenFileGen2Text WRITE setStartupOpenFileGen2Text
                   NOTIFY startupOpenFileGen2TextChanged)
    Q_PROPERTY(bool isDeviceConnected READ isDeviceConnected WRITE setIsDeviceConnected NOTIFY
                   isDeviceConnectedChanged)
    Q_PROPERTY(bool isNormalMode READ isNormalMode WRITE setIsNormalMode NOTIFY isNormalModeChanged)
    Q_PROPERTY(bool fsIntegrityCheckRequired READ fsIntegrityCheckRequired WRITE setFsIntegrityCheckRequired
                   NOTIFY fsIntegrityCheckRequiredChanged)
    // Current model and generation.
    Q_PROPERTY(DeviceManager::DeviceNumber currentDeviceIndex READ currentDeviceIndex WRITE
                   setCurrentDeviceIndex NOTIFY currentDeviceIndexChanged)
    Q_PROPERTY(quint8 currentEffectGeneration READ currentEffectGeneration WRITE setCurrentEffectGeneration
                   NOTIFY currentEffectGenerationChanged)
    // Effect-list state, kept by the user interface.
    Q_PROPERTY(bool effectListEditedGen1 READ effectListEditedGen1 WRITE setEffectListEditedGen1 NOTIFY
                   effectListEditedGen1Changed)
    Q_PROPERTY(bool effectListEditedGen2 READ effectListEditedGen2 WRITE setEffectListEditedGen2 NOTIFY
                   effectListEditedGen2Changed)
    Q_PROPERTY(bool currentEffectListEdited READ currentEffectListEdited WRITE setCurrentEffectListEdited
                   NOTIFY currentEffectListEditedChanged)
    Q_PROPERTY(QString effectListFileGen1 READ effectListFileGen1 WRITE setEffectListFileGen1 NOTIFY
                   effectListFileGen1Changed)
    Q_PROPERTY(QString effectListFileGen2 READ effectListFileGen2 WRITE setEffectListFileGen2 NOTIFY
                   effectListFileGen2Changed)
    Q_PROPERTY(QString currentEffectListFile READ currentEffectListFile WRITE setCurrentEffectListFile NOTIFY
                   currentEffectListFileChanged)
    // Options mirrored from the user interface's settings.
    Q_PROPERTY(bool writeDrums READ writeDrums WRITE setWriteDrums NOTIFY writeDrumsChanged)
    Q_PROPERTY(bool writeShrinkedEffects READ writeShrinkedEffects WRITE setWriteShrinkedEffects NOTIFY
                   writeShrinkedEffectsChanged)
    Q_PROPERTY(bool checkForNewerVersionOfEffects READ checkForNewerVersionOfEffects WRITE
                   setCheckForNewerVersionOfEffects NOTIFY checkForNewerVersionOfEffectsChanged)
    Q_PROPERTY(bool checkForSmallerSizeEffects READ checkForSmallerSizeEffects WRITE
                   setCheckForSmallerSizeEffects NOTIFY checkForSmallerSizeEffectsChanged)
    Q_PROPERTY(
        QString translatorName READ translatorName WRITE setTranslatorName NOTIFY translatorNameChanged)
    // Update state.
    Q_PROPERTY(bool appUpdateAvailable READ appUpdateAvailable WRITE setAppUpdateAvailable NOTIFY
                   appUpdateAvailableChanged)
    Q_PROPERTY(QString appUpdateUrl READ appUpdateUrl WRITE setAppUpdateUrl NOTIFY appUpdateUrlChanged)
    Q_PROPERTY(QString fileHash READ fileHash WRITE setFileHash NOTIFY fileHashChanged)
    Q_PROPERTY(QString newVersion READ newVersion WRITE setNewVersion NOTIFY newVersionChanged)
    Q_PROPERTY(int newAppVersionBuild READ newAppVersionBuild WRITE setNewAppVersionBuild NOTIFY
                   newAppVersionBuildChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes WRITE setReleaseNotes NOTIFY releaseNotesChanged)

public:
    // The program's web domain: the organisation domain of the application and of the settings store.
    static constexpr const char *organisationDomain = "kelvara.example";
    static constexpr const char *organisationName = "Kelvara";
    static constexpr const char *applicationName = "Kelvara 2";
    // The installation's web-site settings: the site's address (download and donation pages) and the
    // update manifest's address, each taking its default when the key is missing or empty.
    static constexpr const char *keyWebSiteAddress = "webSite/address";
    static constexpr const char *keyManifestUrl = "webSite/manifestUrl";

    static AppGlobalVariables *instance();

    QString appName() const { return QStringLiteral("Kelvara"); }
    int appVersionMajor() const { return 2; }
    int appVersionMinor() const { return 4; }
    int appVersionPatch() const { return 0; }
    int appVersionBuild() const { return 35; }
    QString appVersionLabel() const { return m_appVersionLabel; }
    // The platform the program was built for: "MacOS", "Windows", else the system's own name ("Linux").
    QString os() const;
    QString appArchitecture() const { return QStringLiteral("x64"); }
    QString appVersionShort() const { return m_appVersionShort; }
    QString appVersionLong() const { return m_appVersionLong; }
    // The update manifest of this platform on the web site, unless the installation names another.
    QString urlDistInfo() const;
    // The program's web site, without a trailing slash.
    QString webSiteUrl() const;
    bool isDebug() const { return false; }
    bool isTest() const { return m_isTest; }
    int toolTipDelay() const { return 1000; }
    int toolTipTimeout() const { return 5000; }
    bool isEnabledDeveloperFunctions() const { return m_isEnabledDeveloperFunctions; }
    QSettings *settings() const { return m_settings; }

    // Thread-safe access to single keys of the settings store, for callers in worker threads.
    QVariant readSetting(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void writeSetting(const QString &key, const QVariant &value);
    // Writes what the store holds in memory to disk; called at quit.
    void syncSettings();

    // Builds the long version text from its parts (the label only when not empty).
    static QString buildVersionLong(const QString &versionShort, const QString &label, const QString &os,
                                    const QString &architecture);

    bool isFatalError() const { return read(m_isFatalError); }
    QString fatalErrorText() const { return read(m_fatalErrorText); }
    bool startupOpenFileGen1Error() const { return read(m_startupOpenFileGen1Error); }
    QString startupOpenFileGen1Text() const { return read(m_startupOpenFileGen1Text); }
    bool startupOpenFileGen2Error() const { return read(m_startupOpenFileGen2Error); }
    QString startupOpenFileGen2Text() const { return read(m_startupOpenFileGen2Text); }
    bool isDeviceConnected() const { return read(m_isDeviceConnected); }
    bool isNormalMode() const { return read(m_isNormalMode); }
    bool fsIntegrityCheckRequired() const { return read(m_fsIntegrityCheckRequired); }
    DeviceManager::DeviceNumber currentDeviceIndex() const { return read(m_currentDeviceIndex); }
    quint8 currentEffectGeneration() const { return read(m_currentEffectGeneration); }
    bool effectListEditedGen1() const { return read(m_effectListEditedGen1); }
    bool effectListEditedGen2() const { return read(m_effectListEditedGen2); }
    bool currentEffectListEdited() const { return read(m_currentEffectListEdited); }
    QString effectListFileGen1() const { return read(m_effectListFileGen1); }
    QString effectListFileGen2() const { return read(m_effectListFileGen2); }
    QString currentEffectListFile() const { return read(m_currentEffectListFile); }
    bool writeDrums() const { return read(m_writeDrums); }
    bool writeShrinkedEffects() const { return read(m_writeShrinkedEffects); }
    bool checkForNewerVersionOfEffects() const { return read(m_checkForNewerVersionOfEffects); }
    bool checkForSmallerSizeEffects() const { return read(m_checkForSmallerSizeEffects); }
    QString translatorName() const { return read(m_translatorName); }
    bool appUpdateAvailable() const { return read(m_appUpdateAvailable); }
    QString appUpdateUrl() const { return read(m_appUpdateUrl); }
    QString fileHash() const { return read(m_fileHash); }
    QString newVersion() const { return read(m_newVersion); }
    int newAppVersionBuild() const { return read(m_newAppVersionBuild); }
    QString releaseNotes() const { return read(m_releaseNotes); }

    void setIsFatalError(bool value);
    void setFatalErrorText(const QString &value);
    void setStartupOpenFileGen1Error(bool value);
    void setStartupOpenFileGen1Text(const QString &value);
    void setStartupOpenFileGen2Error(bool value);
    void setStartupOpenFileGen2Text(const QString &value);
    void setIsDeviceConnected(bool value);
    void setIsNormalMode(bool value);
    void setFsIntegrityCheckRequired(bool value);
    void setCurrentDeviceIndex(const DeviceManager::DeviceNumber &number);
    void setCurrentEffectGeneration(quint8 value);
    void setEffectListEditedGen1(bool value);
    void setEffectListEditedGen2(bool value);
    void setCurrentEffectListEdited(bool value);
    void setEffectListFileGen1(const QString &value);
    void setEffectListFileGen2(const QString &value);
    void setCurrentEffectListFile(const QString &value);
    void setWriteDrums(bool value);
    void setWriteShrinkedEffects(bool value);
    void setCheckForNewerVersionOfEffects(bool value);
    void setCheckForSmallerSizeEffects(bool value);
    void setTranslatorName(const QString &value);
    void setAppUpdateAvailable(bool value);
    void setAppUpdateUrl(const QString &value);
    void setFileHash(const QString &value);
    void setNewVersion(const QString &value);
    void setNewAppVersionBuild(int value);
    void setReleaseNotes(const QString &value);

    // The model that the views of a generation use: its last model when that is a row of the device
    // table of that generation, else the generation's first model, else UnknownDevice.
    DeviceManager::DeviceNumber deviceIndexForGeneration(quint8 generation) const;
    // The model a stored last-model name names in a generation's table; UnknownDevice when the value is
    // missing or the name is not in the table.
    static DeviceManager::DeviceNumber
    modelForStoredName(const QVariant &stored, const QHash<QString, DeviceManager::DeviceNumber> &table);
    DeviceManager::DeviceNumber lastDeviceGen1() const { return read(m_lastDeviceGen1); }
    DeviceManager::DeviceNumber lastDeviceGen2() const { return read(m_lastDeviceGen2); }

signals:
    void isFatalErrorChanged();
    void fatalErrorTextChanged();
    void startupOpenFileGen1ErrorChanged();
    void startupOpenFileGen1TextChanged();
    void startupOpenFileGen2ErrorChanged();
    void startupOpenFileGen2TextChanged();
    void isDeviceConnectedChanged();
    void isNormalModeChanged();
    void fsIntegrityCheckRequiredChanged();
    void currentDeviceIndexChanged();
    void currentEffectGenerationChanged();
    void effectListEditedGen1Changed();
    void effectListEditedGen2Changed();
    void currentEffectListEditedChanged();
    void effectListFileGen1Changed();
    void effectListFileGen2Changed();
    void currentEffectListFileChanged();
    void writeDrumsChanged();
    void writeShrinkedEffectsChanged();
    void checkForNewerVersionOfEffectsChanged();
    void checkForSmallerSizeEffectsChanged();
    void translatorNameChanged();
    void appUpdateAvailableChanged();
    void appUpdateUrlChanged();
    void fileHashChanged();
    void newVersionChanged();
    void newAppVersionBuildChanged();
    void releaseNotesChanged();
    // The program quits on a signal from outside, with nobody to answer a question: the user interface
    // saves the edited effect lists now, as far as the setting allows without asking.
    void quittingWithoutQuestions();

private:
    explicit AppGlobalVariables(QObject *parent = nullptr);

    template <typename T> T read(const T &field) const
    {
        QMutexLocker locker(&m_mutex);
        return field;
    }
    // Stores the value and tells whether it changed; the caller emits outside the lock.
    template <typename T> bool assign(T &field, const T &value)
    {
        QMutexLocker locker(&m_mutex);
        if (field == value)
            return false;
        field = value;
        return true;
    }

    mutable QMutex m_mutex;
    mutable QMutex m_settingsMutex;
    QSettings *m_settings = nullptr;

    QString m_appVersionLabel;
    QString m_appVersionShort;
    QString m_appVersionLong;
    bool m_isTest = false;
    bool m_isEnabledDeveloperFunctions = false;

    DeviceManager::DeviceNumber m_lastDeviceGen1 = DeviceManager::UnknownDevice;
    DeviceManager::DeviceNumber m_lastDeviceGen2 = DeviceManager::UnknownDevice;

    bool m_isFatalError = false;
    QString m_fatalErrorText;
    bool m_startupOpenFileGen1Error = false;
    QString m_startupOpenFileGen1Text;
    bool m_startupOpenFileGen2Error = false;
    QString m_startupOpenFileGen2Text;
    bool m_isDeviceConnected = false;
    bool m_isNormalMode = false;
    bool m_fsIntegrityCheckRequired = false;
    DeviceManager::DeviceNumber m_currentDeviceIndex = DeviceManager::MS_50G;
    quint8 m_currentEffectGeneration = 1;
    bool m_effectListEditedGen1 = false;
    bool m_effectListEditedGen2 = false;
    bool m_currentEffectListEdited = false;
    QString m_effectListFileGen1;
    QString m_effectListFileGen2;
    QString m_currentEffectListFile;
    bool m_writeDrums = true;
    bool m_writeShrinkedEffects = true;
    bool m_checkForNewerVersionOfEffects = true;
    bool m_checkForSmallerSizeEffects = true;
    QString m_translatorName;
    bool m_appUpdateAvailable = false;
    QString m_appUpdateUrl;
    QString m_fileHash;
    QString m_newVersion;
    int m_newAppVersionBuild = 0;
    QString m_releaseNotes;
};
