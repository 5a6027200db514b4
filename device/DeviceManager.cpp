/*
 * Turns the JSON catalogue into Device records once, at construction, and afterwards answers from
 * them. The row of a record is its model number, and most lookups rest on that: the application's
 * current index leads through currentDevice() to a record, and the forwarding getters read it
 * afresh on each call instead of caching. A change of the index therefore only has to announce the
 * properties and recompute the page budget. Connection reports change the flags of the records and
 * the application-wide mode flag. The two page budgets are atomics; the records themselves have no
 * lock here.
 */
#include "device/DeviceManager.h"

#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DrumManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {
// A whole JSON number within [minimum, maximum]; anything else (another type, a fraction, out of
// range) reads as 0, like a missing key.
qint64 wholeNumber(const QJsonValue &value, qint64 minimum, qint64 maximum)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is tested on the double before the cast, because converting a double that does not
    // fit the integer type is undefined. The finite test comes first and rejects NaN and infinity.
    if (!std::isfinite(number) || std::floor(number) != number || number < double(minimum) ||
        number > double(maximum))
        return 0;
    return qint64(number);
}

// An 8-bit field: the integer cut to its low 8 bits.
quint8 byteField(const QJsonObject &object, const QString &key)
{
    // 300 becomes 44 and -1 becomes 255, but 2.5 becomes 0, because wholeNumber() rejects it
    // before the cut.
    return quint8(
        wholeNumber(object.value(key), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Negative input gives 0 instead of wrapping: -1 reads as 0, not as 4294967295.
quint32 unsignedField(const QJsonObject &object, const QString &key)
{
    return quint32(wholeNumber(object.value(key), 0, std::numeric_limits<quint32>::max()));
}

// The upper bound is 2147483647, so 3000000000 reads as 0 and the result is never negative.
int intField(const QJsonObject &object, const QString &key)
{
    return int(wholeNumber(object.value(key), 0, std::numeric_limits<int>::max()));
}

// The firmware parts the loader reads, by catalogue key, with the record's setters; "boot" is not read.
struct FirmwarePart
{
    const char *key;
    // Member function pointers let one loop fill every part; they are called on a record as
    // (d->*part.setFile)(name).
    void (Device::*setFile)(const QString &);
    void (Device::*setPageSize)(int);
    void (Device::*setOffset)(int);
};

// A further part needs only a row here, as loadDevices() walks the array. A part that a record
// lacks gets an empty file name, offset 0 and 0 pages.
const FirmwarePart firmwareParts[] = {
    {"main", &Device::setFwMainFile, &Device::setFwMainPageSize, &Device::setFwMainOffset},
    {"main_info", &Device::setFwMainInfoFile, &Device::setFwMainInfoPageSize, &Device::setFwMainInfoOffset},
    {"preset", &Device::setFwPresetFile, &Device::setFwPresetPageSize, &Device::setFwPresetOffset},
    {"fs", &Device::setFwFsFile, &Device::setFwFsPageSize, &Device::setFwFsOffset},
};

// Both ends are included. The families tested this way depend on the order of DeviceNumber: an
// enumerator inserted between first and last joins the family, and it also shifts the catalogue
// row of every later model.
bool inRange(DeviceManager::DeviceNumber n, DeviceManager::DeviceNumber first,
             DeviceManager::DeviceNumber last)
{
    return n >= first && n <= last;
}
} // namespace

// Built on the first call, and the object belongs to the thread that makes that call, which
// decides where its queued slots run. Only the pointer is static, so program exit does not run the
// destructor. Nothing the constructor reaches may call instance(), because re-entering the
// initialisation of a static is undefined.
DeviceManager *DeviceManager::instance()
{
    static DeviceManager *manager = new DeviceManager(QStringLiteral(":/devices/devices.json"));
    return manager;
}

DeviceManager::DeviceManager(const QString &cataloguePath, QObject *parent) : QObject(parent)
{
    // The search thread's reports and the error messages reach the GUI thread queued.
    qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
    qRegisterMetaType<DeviceManager::MessageType>("DeviceManager::MessageType");
    // The records have to exist before the budget below is computed, since without a current
    // record it would be 0.
    loadDevices(cataloguePath);
    AppGlobalVariables *app = AppGlobalVariables::instance();
    // The saved setting is applied before the connections are made, so it cannot trigger the slot;
    // the direct call below computes the first budget once, with the drums choice already in
    // place.
    app->setWriteDrums(app->readSetting(QStringLiteral("main/writeDrums"), false).toBool());
    updateCurrentFsPageSize();
    connect(app, &AppGlobalVariables::currentDeviceIndexChanged, this, &DeviceManager::currentDeviceChanged);
    connect(app, &AppGlobalVariables::writeDrumsChanged, this, &DeviceManager::updateCurrentFsPageSize);
}

DeviceManager::~DeviceManager()
{
    // Members are destroyed after this body, so the model can still hand out its pointers here.
    for (int row = 0; row < m_deviceModel.rowCount(); ++row)
        delete m_deviceModel.device(row);
}

void DeviceManager::loadDevices(const QString &path)
{
    QFile file(path);
    // An unreadable file leaves the table empty: device() then finds no record and the forwarding
    // getters return their defaults. Malformed JSON ends the same way, as the parsed document
    // yields an empty array.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    // Row r must hold model r, so a catalogue longer than the numbering is cut at DeviceCount.
    const int count = qMin(records.size(), int(DeviceCount));
    for (int i = 0; i < count; ++i) {
        // An entry that is not an object reads as an empty one and still takes its row, which
        // keeps the later models on their numbers. Its generation is 0, so findDevice() cannot
        // match it.
        const QJsonObject o = records.at(i).toObject();
        auto *d = new Device();
        d->setName(o.value(QStringLiteral("name")).toString());
        d->setNumber(quint8(i));
        d->setEffectGeneration(byteField(o, QStringLiteral("effectGeneration")));
        d->setId(byteField(o, QStringLiteral("id")));
        // Reads the generation back from the record, so it has to follow setEffectGeneration().
        d->setSubId(d->effectGeneration() == 2 ? byteField(o, QStringLiteral("subId")) : quint8(0));
        d->setIcon(o.value(QStringLiteral("icon")).toString());
        d->setIconFirmwareChange(o.value(QStringLiteral("iconFirmwareChange")).toString());
        d->setIconFactoryReset(o.value(QStringLiteral("iconFactoryReset")).toString());
        d->setReadInstalledEffectsSupport(o.value(QStringLiteral("readInstalledEffectsSupport")).toBool());
        d->setNormalModeWriteEffectsSupport(
            o.value(QStringLiteral("normalModeWriteEffectsSupport")).toBool());
        d->setFirmwareUpdateModeWriteEffectsSupport(
            o.value(QStringLiteral("firmwareUpdateModeWriteEffectsSupport")).toBool());
        d->setFirmwareChangeSupport(o.value(QStringLiteral("firmwareChangeSupport")).toBool());
        const QString zic = o.value(QStringLiteral("zicSupport")).toString();
        // A missing or unknown word counts as no support.
        d->setZicSupport(zic == QLatin1String("singleIconZic") ? Device::singleIconZic
                         : zic == QLatin1String("dualIconZic") ? Device::dualIconZic
                                                               : Device::no);
        d->setMetadataFilesCount(unsignedField(o, QStringLiteral("metadataFilesCount")));
        d->setMaxFilesInFs(unsignedField(o, QStringLiteral("maxFilesInFs")));
        d->setMetadataPagesNumber(unsignedField(o, QStringLiteral("metadataPagesNumber")));
        d->setStartingAddressFilesInFs(unsignedField(o, QStringLiteral("startingAddressFilesInFs")));
        d->setIsDrumsSupport(o.value(QStringLiteral("drumsSupport")).toBool());
        if (d->isDrumsSupport())
            d->setDrumset(o.value(QStringLiteral("drumset")).toString());
        d->setNumberPatches(unsignedField(o, QStringLiteral("numberPatches")));
        d->setNumberEffectsInPatch(unsignedField(o, QStringLiteral("numberEffectsInPatch")));
        d->setIsConnected(false);

        const QJsonObject firmware = o.value(QStringLiteral("firmware")).toObject();
        for (const FirmwarePart &part : firmwareParts) {
            const QJsonObject p = firmware.value(QLatin1String(part.key)).toObject();
            (d->*part.setFile)(p.value(QStringLiteral("file")).toString());
            (d->*part.setOffset)(intField(p, QStringLiteral("offset")));
        }
        for (const FirmwarePart &part : firmwareParts) {
            // Sizes are rounded up to whole flash pages: 4096 bytes give 1 page, 4097 give 2, and
            // 0 gives 0. Adding the remainder's page separately avoids the overflow that bytes +
            // 4095 would have near the int limit.
            const int bytes =
                intField(firmware.value(QLatin1String(part.key)).toObject(), QStringLiteral("byteSize"));
            (d->*part.setPageSize)(bytes / flashPageSize + (bytes % flashPageSize ? 1 : 0));
        }
        // Records enter in catalogue order, which puts number i in row i, and only once they are
        // filled in.
        m_deviceModel.addDevice(d);
    }
}

bool DeviceManager::isMsDevice(DeviceNumber deviceNumber)
{
    // Covers 0 to 2; the plus models have numbers from 19 up and belong to isMsPlusDevice().
    return inRange(deviceNumber, MS_50G, MS_70CDR);
}

bool DeviceManager::isBGonDevice(DeviceNumber deviceNumber)
{
    return deviceNumber == G1on || deviceNumber == B1on || deviceNumber == G1on_AK;
}

bool DeviceManager::isBGXonDevice(DeviceNumber deviceNumber)
{
    return deviceNumber == G1Xon || deviceNumber == B1Xon || deviceNumber == G1Xon_K;
}

bool DeviceManager::isFourDevice(DeviceNumber deviceNumber)
{
    // Covers 9 to 14, exactly the models of isGBA_FourDevice() and isGBAX_FourDevice() together.
    return inRange(deviceNumber, G1_Four, A1X_Four);
}

bool DeviceManager::isGBA_FourDevice(DeviceNumber deviceNumber)
{
    return deviceNumber == G1_Four || deviceNumber == B1_Four || deviceNumber == A1_Four;
}

bool DeviceManager::isGBAX_FourDevice(DeviceNumber deviceNumber)
{
    return deviceNumber == G1X_Four || deviceNumber == B1X_Four || deviceNumber == A1X_Four;
}

bool DeviceManager::isBBX_FourDevice(DeviceNumber deviceNumber)
{
    return inRange(deviceNumber, B1_Four, B1X_Four);
}

bool DeviceManager::isGBX3nDevice(DeviceNumber deviceNumber)
{
    return inRange(deviceNumber, G3n, B3n);
}

bool DeviceManager::isG5nDevice(DeviceNumber deviceNumber)
{
    return deviceNumber == G5n;
}

bool DeviceManager::isMsPlusDevice(DeviceNumber deviceNumber)
{
    return inRange(deviceNumber, MS_50G_Plus, MS_80IR_Plus);
}

Device *DeviceManager::currentDevice() const
{
    // The index is read on each call, so a pointer kept across an index change still refers to the
    // former model.
    return device(AppGlobalVariables::instance()->currentDeviceIndex());
}

DeviceManager::DeviceNumber DeviceManager::findDevice(quint8 id, quint8 subId) const
{
    for (int row = 0; row < m_deviceModel.rowCount(); ++row) {
        const Device *d = m_deviceModel.device(row);
        const quint8 generation = d->effectGeneration();
        // Generation 1 matches on the id alone, whatever subId the caller passes; generation 2
        // needs both. The lowest matching row wins, so an earlier generation 1 record hides a
        // later generation 2 record with the same id.
        if (d->id() == id && (generation == 1 || (generation == 2 && d->subId() == subId)))
            return DeviceNumber(d->number());
    }
    return UnknownDevice;
}

void DeviceManager::setCurrentFsPageSizeOnline(quint32 value)
{
    // exchange() stores the value and returns the old one in a single step, so when two threads
    // store the same new value only one of them emits. The signal is emitted in the calling
    // thread.
    if (m_currentFsPageSizeOnline.exchange(value) != value)
        emit currentFsPageSizeOnlineChanged();
}

// T comes from the getter passed in, and T() is its empty value: 0, false or an empty string. The
// definition can stay in this file because the template is private and used only by the getters
// below.
template <typename T> T DeviceManager::currentField(T (Device::*field)() const) const
{
    const Device *d = currentDevice();
    return d ? (d->*field)() : T();
}

quint8 DeviceManager::currentDeviceId() const
{
    return currentField(&Device::id);
}

quint8 DeviceManager::currentDeviceSubId() const
{
    return currentField(&Device::subId);
}

QString DeviceManager::currentDeviceName() const
{
    return currentField(&Device::name);
}

QString DeviceManager::currentDeviceIcon() const
{
    return currentField(&Device::icon);
}

QString DeviceManager::currentDeviceIconFirmwareChange() const
{
    return currentField(&Device::iconFirmwareChange);
}

QString DeviceManager::currentDeviceIconFactoryReset() const
{
    return currentField(&Device::iconFactoryReset);
}

bool DeviceManager::currentDeviceReadInstalledEffectsSupport() const
{
    return currentField(&Device::readInstalledEffectsSupport);
}

bool DeviceManager::currentDeviceNormalModeWriteEffectsSupport() const
{
    return currentField(&Device::normalModeWriteEffectsSupport);
}

bool DeviceManager::currentDeviceFirmwareUpdateModeWriteEffectsSupport() const
{
    return currentField(&Device::firmwareUpdateModeWriteEffectsSupport);
}

bool DeviceManager::currentDeviceFirmwareChangeSupport() const
{
    return currentField(&Device::firmwareChangeSupport);
}

quint8 DeviceManager::currentDeviceEffectGeneration() const
{
    return currentField(&Device::effectGeneration);
}

bool DeviceManager::currentDeviceIsConnected() const
{
    return currentField(&Device::isConnected);
}

bool DeviceManager::currentDeviceIsInNormalMode() const
{
    return currentField(&Device::isNormalMode);
}

quint32 DeviceManager::currentDeviceMetadataFilesCount() const
{
    return currentField(&Device::metadataFilesCount);
}

quint32 DeviceManager::currentDeviceMaxFilesInFs() const
{
    return currentField(&Device::maxFilesInFs);
}

QString DeviceManager::currentDeviceDrumsetName() const
{
    return currentField(&Device::drumset);
}

void DeviceManager::updateCurrentFsPageSize()
{
    // Signed 64-bit arithmetic lets the difference go below zero, where unsigned arithmetic would
    // wrap. With 1000 file-system pages, 20 for metadata and 100 for drums the budget is 880; with
    // 10 and 30 the difference is -20 and the budget 0.
    qint64 pages = 0;
    if (const Device *d = currentDevice()) {
        pages = qint64(d->fwFsPageSize()) - d->metadataPagesNumber();
        // The drumset costs pages only when the user's setting is on and the model supports drums.
        if (AppGlobalVariables::instance()->writeDrums() && d->isDrumsSupport())
            pages -= DrumManager::instance()->drumsetPageSize(d->drumset());
    }
    // A catalogue whose metadata or drums outgrow the file system leaves no pages, not 4 billion.
    const quint32 budget = quint32(qMax<qint64>(0, pages));
    if (m_currentFsPageSize.exchange(budget) != budget)
        emit currentFsPageSizeChanged();
}

// The getters already read the new index here, so the property signals go out without comparing
// values. A new forwarded property with a change signal needs its emit in this list. The budgets
// come last, so a slot run directly by one of the earlier signals still sees the old ones.
void DeviceManager::currentDeviceChanged()
{
    emit currentDeviceNameChanged();
    emit currentDeviceIconChanged();
    emit currentDeviceIconFirmwareChangeChanged();
    emit currentDeviceIconFactoryResetChanged();
    emit currentDeviceFirmwareChangeSupportChanged();
    emit currentDeviceEffectGenerationChanged();
    emit currentDeviceMetadataFilesCountChanged();
    emit currentDeviceMaxFilesInFsChanged();
    emit currentDeviceDrumsetNameChanged();
    emit currentDeviceIdChanged();
    emit currentDeviceSubIdChanged();
    emit currentDeviceReadInstalledEffectsSupportChanged();
    emit currentDeviceNormalModeWriteEffectsSupportChanged();
    emit currentDeviceFirmwareUpdateModeWriteEffectsSupportChanged();
    // Has to run before the online budget is copied from it. If both models have the same budget,
    // no signal for it is emitted.
    updateCurrentFsPageSize();
    // Views bound to the online budget must see the reset, too.
    setCurrentFsPageSizeOnline(currentFsPageSize());
}

void DeviceManager::deviceConnected(DeviceNumber deviceNumber)
{
    Device *d = device(deviceNumber);
    if (!d)
        return;
    d->setIsConnected(true);
    // The mode is read from the record, so it must be set there before this slot runs.
    if (d->isNormalMode() && d->effectGeneration() == 2)
        AppGlobalVariables::instance()->setIsNormalMode(true);
    m_deviceModel.connectionChanged(deviceNumber, deviceNumber);
    // Emitted last, so listeners find the connection flag and the mode already updated.
    emit deviceListChanged(deviceNumber);
}

void DeviceManager::deviceDisconnected(DeviceNumber deviceNumber)
{
    Device *d = device(deviceNumber);
    if (!d)
        return;
    // Cleared before the test below: when the current model itself was unplugged, current is this
    // same record and must already read as disconnected.
    d->setIsConnected(false);
    // The search reports a model only once its last pedal is gone; the mode flag belongs to the
    // current model's pedal, which another model's unplugging leaves in place.
    const Device *current = currentDevice();
    if (!current || !current->isConnected())
        AppGlobalVariables::instance()->setIsNormalMode(false);
    m_deviceModel.connectionChanged(deviceNumber, deviceNumber);
}

void DeviceManager::resetAllDevices()
{
    const int rows = m_deviceModel.rowCount();
    // Flags change first, then one notification covers the whole span of rows instead of one for
    // each row.
    for (int row = 0; row < rows; ++row)
        m_deviceModel.device(row)->setIsConnected(false);
    m_deviceModel.connectionChanged(0, rows - 1);
}

void DeviceManager::midiErrorDeviceSearch(MessageType type, QString text)
{
    // Passes the search's message on, so listeners need to connect only to this object; through a
    // queued connection the emit happens in this object's thread.
    emit midiError(type, text);
}
