/*
 * Holds the process-wide state behind one lazily built object and tells listeners when it changes.
 * The constructor opens the settings store first, then derives the version texts and the
 * remembered models from it and the build constants. Setters store through assign and emit once it
 * reports a change, while reads and writes of single settings keys go through a second mutex.
 * Choosing a model also records it in the store, so that deviceIndexForGeneration can offer it
 * again, in later runs too.
 */
#include "app/AppGlobalVariables.h"

#include "device/Device.h"
#include "device/DeviceDefs.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {
// The constructor reads these two keys and setCurrentDeviceIndex writes them; renaming one loses
// the model remembered for that generation.
const QString keyLastDeviceGen1 = QStringLiteral("main/lastDeviceGen1");
const QString keyLastDeviceGen2 = QStringLiteral("main/lastDeviceGen2");

// The organisation that names the settings store. It must name the same store as the QML's default
// settings: those use the organisation domain on macOS and the organisation name elsewhere.
QString settingsOrganisation()
{
#ifdef Q_OS_MACOS
    return QString::fromLatin1(AppGlobalVariables::organisationDomain);
#else
    // Read once, while the constructor runs: an organisation name set after the first instance()
    // call does not reach the store.
    const QString name = QCoreApplication::organizationName();
    return name.isEmpty() ? QString::fromLatin1(AppGlobalVariables::organisationName) : name;
#endif
}
} // namespace

AppGlobalVariables *AppGlobalVariables::instance()
{
    // C++ initialises a local static once even when threads race here. The object is never
    // deleted, so no destructor flushes the settings at exit; syncSettings does that.
    static AppGlobalVariables *globals = new AppGlobalVariables();
    return globals;
}

AppGlobalVariables::AppGlobalVariables(QObject *parent) : QObject(parent)
{
    // QStringLiteral accepts only a literal, so the build must define the macro as a quoted
    // string, even when it is empty.
    m_isTest = !QStringLiteral(KELVARA_TEST_LABEL).isEmpty();
    // Must come before the value() calls below. They go without m_settingsMutex, as no other
    // thread can reach the object until instance() returns.
    m_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsOrganisation(),
                               QString::fromLatin1(applicationName), this);
    m_appVersionShort =
        QStringLiteral("%1.%2.%3").arg(appVersionMajor()).arg(appVersionMinor()).arg(appVersionPatch());
    // Uses m_appVersionShort, so it has to follow the assignment above.
    m_appVersionLong = buildVersionLong(m_appVersionShort, m_appVersionLabel, os(), appArchitecture());
    m_isEnabledDeveloperFunctions =
        m_settings->value(QStringLiteral("main/enableDeveloperFunctions"), false).toBool();
    m_lastDeviceGen1 =
        modelForStoredName(m_settings->value(keyLastDeviceGen1), DeviceDefs::gen1DeviceNameToNumber);
    m_lastDeviceGen2 =
        modelForStoredName(m_settings->value(keyLastDeviceGen2), DeviceDefs::gen2DeviceNameToNumber);
}

// For example "2.4.0", "beta", "Linux" and "x64" give "2.4.0-beta (Linux x64)"; with an empty
// label the result is "2.4.0 (Linux x64)".
QString AppGlobalVariables::buildVersionLong(const QString &versionShort, const QString &label,
                                             const QString &os, const QString &architecture)
{
    QString text = versionShort;
    if (!label.isEmpty())
        text += QLatin1Char('-') + label;
    return text + QStringLiteral(" (") + os + QLatin1Char(' ') + architecture + QLatin1Char(')');
}

// Chosen at compile time except for the last branch, which asks the running system. The text shows
// in the long version and, in lower case, names the platform's folder in urlDistInfo, so changing
// "MacOS" moves the manifest address from "macos".
QString AppGlobalVariables::os() const
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("MacOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_FREEBSD)
    return QStringLiteral("FreeBSD");
#elif defined(Q_OS_NETBSD)
    return QStringLiteral("NetBSD");
#elif defined(Q_OS_OPENBSD)
    return QStringLiteral("OpenBSD");
#else
    return QSysInfo::kernelType();
#endif
}

// Read at each call, so that a store changed before the next operation is honoured by the classes.
QString AppGlobalVariables::webSiteUrl() const
{
    // A missing key gives an invalid QVariant, whose text is empty, so missing, empty and blank
    // values all lead to the default.
    QString address = readSetting(QString::fromLatin1(keyWebSiteAddress)).toString().trimmed();
    if (address.isEmpty())
        address = QStringLiteral("https://%1").arg(QLatin1String(organisationDomain));
    // A loop, since the setting may end in several slashes; callers append paths that begin with
    // their own.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString AppGlobalVariables::urlDistInfo() const
{
    // A manifest address from the settings is used whole: neither the web site's address nor the
    // platform is added to it.
    const QString manifest = readSetting(QString::fromLatin1(keyManifestUrl)).toString().trimmed();
    if (!manifest.isEmpty())
        return manifest;
    return webSiteUrl() + QStringLiteral("/dist//") + os().toLower() + QStringLiteral("/version.json");
}

QVariant AppGlobalVariables::readSetting(const QString &key, const QVariant &defaultValue) const
{
    // One QSettings object must not be used by several threads at once. Its mutex is separate from
    // m_mutex, so slow settings access does not hold up property reads.
    QMutexLocker locker(&m_settingsMutex);
    return m_settings->value(key, defaultValue);
}

void AppGlobalVariables::writeSetting(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_settingsMutex);
    // The value may stay in memory for a while; syncSettings forces it to disk.
    m_settings->setValue(key, value);
}

void AppGlobalVariables::syncSettings()
{
    QMutexLocker locker(&m_settingsMutex);
    // Besides writing, sync() takes in changes that other processes made to the same store.
    m_settings->sync();
}

DeviceManager::DeviceNumber
AppGlobalVariables::modelForStoredName(const QVariant &stored,
                                       const QHash<QString, DeviceManager::DeviceNumber> &table)
{
    if (!stored.isValid())
        return DeviceManager::UnknownDevice;
    return table.value(stored.toString(), DeviceManager::UnknownDevice);
}

void AppGlobalVariables::setCurrentDeviceIndex(const DeviceManager::DeviceNumber &number)
{
    // The model is remembered for its generation by name, even when it is already the current one.
    const QString name = DeviceDefs::deviceNameToNumber.key(number);
    // key() gives an empty name for a number outside the table; such a model is not remembered.
    // The first generation is tried first, so a name in both tables would count for it.
    if (!name.isEmpty() && DeviceDefs::gen1DeviceNameToNumber.contains(name)) {
        // The result is ignored because the last models have no change signal.
        assign(m_lastDeviceGen1, number);
        writeSetting(keyLastDeviceGen1, name);
    } else if (!name.isEmpty() && DeviceDefs::gen2DeviceNameToNumber.contains(name)) {
        assign(m_lastDeviceGen2, number);
        writeSetting(keyLastDeviceGen2, name);
    }

    // Emitted after the last model is stored, so a directly connected receiver that calls
    // deviceIndexForGeneration gets the new one. The number is not checked: one without a device
    // still becomes current, and the generation then stays as it was.
    if (assign(m_currentDeviceIndex, number))
        emit currentDeviceIndexChanged();

    // Receivers of currentDeviceIndexChanged still see the old generation.
    if (const Device *device = DeviceManager::instance()->device(number))
        setCurrentEffectGeneration(device->effectGeneration());
}

DeviceManager::DeviceNumber AppGlobalVariables::deviceIndexForGeneration(quint8 generation) const
{
    // A generation other than 1 or 2 has no remembered model and goes on to the table search.
    DeviceManager::DeviceNumber candidate = DeviceManager::UnknownDevice;
    if (generation == 1)
        candidate = lastDeviceGen1();
    else if (generation == 2)
        candidate = lastDeviceGen2();

    const DeviceManager *manager = DeviceManager::instance();
    // The remembered model counts only if the device table confirms its generation, since the name
    // tables and the device table are separate sources.
    if (const Device *device = manager->device(candidate); device && device->effectGeneration() == generation)
        return candidate;
    // Rows count from 0 and double as device numbers; the first null device ends the search. If
    // row 0 is of generation 1 and row 1 of generation 2, asking for 2 without a usable last model
    // returns number 1.
    for (int row = 0; const Device *device = manager->device(row); ++row) {
        if (device->effectGeneration() == generation)
            return DeviceManager::DeviceNumber(row);
    }
    return DeviceManager::UnknownDevice;
}

// Plain setters: compare, store, and emit only on change (emitted outside the lock).
void AppGlobalVariables::setIsFatalError(bool value)
{
    // QMutex is not recursive: a directly connected slot that calls a getter would deadlock if the
    // signal were emitted under the lock.
    if (assign(m_isFatalError, value))
        emit isFatalErrorChanged();
}

void AppGlobalVariables::setFatalErrorText(const QString &value)
{
    // Flag and text are separate properties; set the text first if receivers of
    // isFatalErrorChanged are to read it.
    if (assign(m_fatalErrorText, value))
        emit fatalErrorTextChanged();
}

void AppGlobalVariables::setStartupOpenFileGen1Error(bool value)
{
    if (assign(m_startupOpenFileGen1Error, value))
        emit startupOpenFileGen1ErrorChanged();
}

void AppGlobalVariables::setStartupOpenFileGen1Text(const QString &value)
{
    if (assign(m_startupOpenFileGen1Text, value))
        emit startupOpenFileGen1TextChanged();
}

void AppGlobalVariables::setStartupOpenFileGen2Error(bool value)
{
    if (assign(m_startupOpenFileGen2Error, value))
        emit startupOpenFileGen2ErrorChanged();
}

void AppGlobalVariables::setStartupOpenFileGen2Text(const QString &value)
{
    if (assign(m_startupOpenFileGen2Text, value))
        emit startupOpenFileGen2TextChanged();
}

void AppGlobalVariables::setIsDeviceConnected(bool value)
{
    if (assign(m_isDeviceConnected, value))
        emit isDeviceConnectedChanged();
}

void AppGlobalVariables::setIsNormalMode(bool value)
{
    if (assign(m_isNormalMode, value))
        emit isNormalModeChanged();
}

void AppGlobalVariables::setFsIntegrityCheckRequired(bool value)
{
    if (assign(m_fsIntegrityCheckRequired, value))
        emit fsIntegrityCheckRequiredChanged();
}

void AppGlobalVariables::setCurrentEffectGeneration(quint8 value)
{
    // Also called by setCurrentDeviceIndex. Called directly, it leaves the current model alone and
    // accepts any value.
    if (assign(m_currentEffectGeneration, value))
        emit currentEffectGenerationChanged();
}

void AppGlobalVariables::setEffectListEditedGen1(bool value)
{
    if (assign(m_effectListEditedGen1, value))
        emit effectListEditedGen1Changed();
}

void AppGlobalVariables::setEffectListEditedGen2(bool value)
{
    if (assign(m_effectListEditedGen2, value))
        emit effectListEditedGen2Changed();
}

void AppGlobalVariables::setCurrentEffectListEdited(bool value)
{
    // Kept apart from the two per-generation flags: setting this one updates neither of them, nor
    // does a change of generation update it.
    if (assign(m_currentEffectListEdited, value))
        emit currentEffectListEditedChanged();
}

void AppGlobalVariables::setEffectListFileGen1(const QString &value)
{
    if (assign(m_effectListFileGen1, value))
        emit effectListFileGen1Changed();
}

void AppGlobalVariables::setEffectListFileGen2(const QString &value)
{
    if (assign(m_effectListFileGen2, value))
        emit effectListFileGen2Changed();
}

void AppGlobalVariables::setCurrentEffectListFile(const QString &value)
{
    if (assign(m_currentEffectListFile, value))
        emit currentEffectListFileChanged();
}

void AppGlobalVariables::setWriteDrums(bool value)
{
    // Changes only the copy in memory; nothing is written to the settings store here.
    if (assign(m_writeDrums, value))
        emit writeDrumsChanged();
}

void AppGlobalVariables::setWriteShrinkedEffects(bool value)
{
    if (assign(m_writeShrinkedEffects, value))
        emit writeShrinkedEffectsChanged();
}

void AppGlobalVariables::setCheckForNewerVersionOfEffects(bool value)
{
    if (assign(m_checkForNewerVersionOfEffects, value))
        emit checkForNewerVersionOfEffectsChanged();
}

void AppGlobalVariables::setCheckForSmallerSizeEffects(bool value)
{
    if (assign(m_checkForSmallerSizeEffects, value))
        emit checkForSmallerSizeEffectsChanged();
}

void AppGlobalVariables::setTranslatorName(const QString &value)
{
    if (assign(m_translatorName, value))
        emit translatorNameChanged();
}

void AppGlobalVariables::setAppUpdateAvailable(bool value)
{
    // The update fields are stored one by one, so a receiver of this signal sees the address, hash
    // and version as they are at that moment; set those first.
    if (assign(m_appUpdateAvailable, value))
        emit appUpdateAvailableChanged();
}

void AppGlobalVariables::setAppUpdateUrl(const QString &value)
{
    if (assign(m_appUpdateUrl, value))
        emit appUpdateUrlChanged();
}

void AppGlobalVariables::setFileHash(const QString &value)
{
    if (assign(m_fileHash, value))
        emit fileHashChanged();
}

void AppGlobalVariables::setNewVersion(const QString &value)
{
    if (assign(m_newVersion, value))
        emit newVersionChanged();
}

void AppGlobalVariables::setNewAppVersionBuild(int value)
{
    if (assign(m_newAppVersionBuild, value))
        emit newAppVersionBuildChanged();
}

void AppGlobalVariables::setReleaseNotes(const QString &value)
{
    if (assign(m_releaseNotes, value))
        emit releaseNotesChanged();
}
