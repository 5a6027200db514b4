/*
 * Loads the effect catalogues of both generations, keeps a separate set of models for each and
 * exposes the set of the current generation. Construction reads the first generation, then the
 * second with the user's folders, and only then connects to the application settings and selects a
 * set. Each set is a chain: the effect list feeds a device proxy, which feeds a device-and-type
 * proxy and one proxy per type. List commands act through those proxies, so they reach just the
 * rows that pass the filters, except for clearing. The effect and file records belong to the
 * manager and are deleted after the models.
 */
#include "catalogue/EffectManager.h"
#include "catalogue/EffectManagerModelSet.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "catalogue/EffectProxyModel.h"
#include "catalogue/EffectProxyTableModel.h"
#include "catalogue/FilterModel.h"
#include "catalogue/FilterProxyModel.h"
#include "catalogue/InThreadOf.h"
#include "catalogue/TypeProxyModel.h"
#include "device/DeviceDefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Not translated, because stored types are compared with it exactly. It has to equal the "Other"
// that the type tables below give to codes such as UNKNOWN.
const QString otherType = QStringLiteral("Other");

// One table row: the numbers are given per model, in model-number order from the generation's first.
struct TypeRow
{
    const char *code;
    const char *type;
    // The list does not own its numbers, so a row is valid only during the buildTable() call that
    // receives it; the numbers are copied into the hash there.
    std::initializer_list<quint8> numbers;
};

// The number at position i goes to model firstDevice + i. For the row "BASS DRIVE" of the first
// generation, 5 goes to MS_50G and 12 to the next model number. A row that is too short leaves its
// last models without an entry, and a repeated code replaces the earlier row.
QHash<QString, TypeInDeviceInfo> buildTable(int firstDevice, std::initializer_list<TypeRow> rows)
{
    QHash<QString, TypeInDeviceInfo> table;
    for (const TypeRow &row : rows) {
        TypeInDeviceInfo info;
        info.type = QString::fromLatin1(row.type);
        int device = firstDevice;
        for (quint8 number : row.numbers)
            info.typeNumbers.insert(device++, number);
        table.insert(QString::fromLatin1(row.code), info);
    }
    return table;
}

void log(const QString &message)
{
    Logger::instance()->write(message);
}

// --- catalogue values: a missing key or a value of another JSON type gives the empty value ---------

QString textOf(const QJsonValue &value)
{
    return value.toString();
}

// Integral numbers in the signed 32-bit range only; fractions and larger numbers give 0.
int integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    // The range is tested before the cast, since converting a double that does not fit into int is
    // undefined. 12.0 gives 12, while 12.5 and 4294967295 both give 0.
    const double number = value.toDouble();
    if (number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()) || number != std::trunc(number))
        return 0;
    return int(number);
}

bool booleanOf(const QJsonValue &value)
{
    // No conversion takes place: the number 1 and the text "true" both read as false.
    return value.toBool(false);
}

// A value that is not an array gives an empty list. An element that is not text becomes an empty
// string, so the others keep their positions.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    const QJsonArray array = value.toArray();
    texts.reserve(array.size());
    for (const QJsonValue &element : array)
        texts.append(element.toString());
    return texts;
}

// Tells "not given" from "given but empty or of the wrong type", which textOf() cannot do. Callers
// choose a default only for the former: an empty string counts as given.
bool isAbsentOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Opens and parses one catalogue whose root must be an array; logs why it cannot.
bool openCatalogue(const QString &path, QJsonArray *array)
{
    QFile file(path);
    // Read as bytes: JSON takes a carriage return as white space, and a text-mode read of the
    // megabytes of the generation-2 catalogue would cost more than its parse.
    if (!file.open(QIODevice::ReadOnly)) {
        // The caller's array stays untouched on each failure, as it is assigned only after the
        // last check.
        log(QStringLiteral("JSON file opening error: ") + path + QStringLiteral("; ") + file.errorString());
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        log(QStringLiteral("JSON parsing error: ") + path + QStringLiteral("; ") + error.errorString());
        return false;
    }
    // An empty array passes this test and yields a catalogue without rows, which is no failure.
    if (!document.isArray()) {
        log(QStringLiteral("JSON root is not an array: ") + path);
        return false;
    }
    *array = document.array();
    return true;
}

// The four fields that the dependency and common-file catalogues give every record.
template <typename Record> Record *baseFileFrom(const QJsonObject &object)
{
    // Created without a parent; the catalogue readers hand the pointer to the list model. An
    // element that is not an object gives a record with empty names and zero sizes.
    auto *record = new Record();
    record->setFileName(textOf(object.value(QLatin1String("fileName"))));
    record->setInDeviceFileName(textOf(object.value(QLatin1String("inDeviceFileName"))));
    record->setByteSize(integerOf(object.value(QLatin1String("byteSize"))));
    record->setPageSize(integerOf(object.value(QLatin1String("pageSize"))));
    return record;
}

// The smaller variant is taken only when it is consistent: named, smaller than the full file, and its
// page count is the one its byte size gives.
void readShrinkedFile(const QJsonObject &object, EffectFile *file)
{
    // The full file's page count must be set before this runs. A missing "shrinkedFile" object
    // arrives empty, so its sizes are 0 and the first test below rejects it.
    ShrinkedFile shrinked;
    shrinked.fileName = textOf(object.value(QLatin1String("fileName")));
    shrinked.byteSize = integerOf(object.value(QLatin1String("byteSize")));
    shrinked.pageSize = integerOf(object.value(QLatin1String("pageSize")));
    // A full file of 10 pages accepts a variant of 7 pages but not one of 10. The comparison names
    // BaseFile::pageSize() because the override would add companion pages and let a variant pass
    // that saves nothing.
    if (shrinked.pageSize > 0 && shrinked.byteSize > 0 && !shrinked.fileName.isEmpty() &&
        shrinked.pageSize < file->BaseFile::pageSize() &&
        shrinked.pageSize == BaseFile::pagesForBytes(shrinked.byteSize))
        file->setShrinkedFile(shrinked);
}

void readZicFiles(const QJsonObject &object, EffectFile *file)
{
    file->setSingleZicIconFile(textOf(object.value(QLatin1String("singleZicIconFile"))));
    file->setDualZicIconFile(textOf(object.value(QLatin1String("dualZicIconFile"))));
    // The default is chosen for an absent or null name only. A name that is given brings its own
    // sizes, even when those read as 0.
    if (!isAbsentOrNull(object.value(QLatin1String("singleZicFile")))) {
        file->setSingleZicFile(textOf(object.value(QLatin1String("singleZicFile"))));
        file->setSingleZicFileByteSize(integerOf(object.value(QLatin1String("singleZicFileByteSize"))));
        file->setSingleZicFilePageSize(integerOf(object.value(QLatin1String("singleZicFilePageSize"))));
    } else {
        file->setSingleZicFile(QStringLiteral(":/effects_zd2/zic_single/defaultSingleIcon.ZIC"));
        file->setSingleZicFileByteSize(EffectManager::defaultSingleZicFileByteSize);
        // The pages are derived from the byte constant, so the two sizes of the default file
        // cannot disagree.
        file->setSingleZicFilePageSize(BaseFile::pagesForBytes(EffectManager::defaultSingleZicFileByteSize));
    }
    // The picture falls back on its own, whether or not the ZIC file did.
    if (file->singleZicIconFile().isEmpty())
        file->setSingleZicIconFile(QStringLiteral("effects_zd2/zic_single_icons/defaultSingleIcon.png"));
    if (!isAbsentOrNull(object.value(QLatin1String("dualZicFile")))) {
        file->setDualZicFile(textOf(object.value(QLatin1String("dualZicFile"))));
        file->setDualZicFileByteSize(integerOf(object.value(QLatin1String("dualZicFileByteSize"))));
        file->setDualZicFilePageSize(integerOf(object.value(QLatin1String("dualZicFilePageSize"))));
    } else {
        file->setDualZicFile(QStringLiteral(":/effects_zd2/zic_dual/defaultDualIcon.ZIC"));
        file->setDualZicFileByteSize(EffectManager::defaultDualZicFileByteSize);
        file->setDualZicFilePageSize(BaseFile::pagesForBytes(EffectManager::defaultDualZicFileByteSize));
    }
}

// The file name must be set already, since the message about an unknown model quotes it.
void readSupportedDevices(const QJsonObject &object, EffectFile *file)
{
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        const auto model = DeviceDefs::deviceNameToNumber.constFind(entry.key());
        // An unknown name would otherwise land on model 0 and offer the file to the MS-50G.
        if (model == DeviceDefs::deviceNameToNumber.constEnd()) {
            log(QStringLiteral("Unknown model in supportedDevices, entry skipped: ") + entry.key() +
                QStringLiteral("; effect file: ") + file->fileName());
            continue;
        }
        const QJsonObject device = entry.value().toObject();
        // The cast keeps the low eight bits, so priorities must lie in 0 to 255: 256 would be
        // stored as 0. An entry that is not an object gives priority 0, no alternative index and
        // no override.
        file->setSupportedDevice(model.value(), quint8(integerOf(device.value(QLatin1String("priority")))),
                                 booleanOf(device.value(QLatin1String("useAlternativeIndex"))),
                                 textOf(device.value(QLatin1String("typeInDeviceOverride"))));
    }
}

// Builds a complete variant from one JSON object; the caller owns it. The order matters in two
// places: the page count precedes the smaller variant, and the file name precedes the supported
// models. First-generation files skip the ZIC part and keep zero ZIC sizes.
EffectFile *effectFileFrom(const QJsonObject &object, bool withZic)
{
    auto *file = new EffectFile();
    file->setName(textOf(object.value(QLatin1String("name"))));
    file->setTypeInDevice(textOf(object.value(QLatin1String("typeInDevice"))));
    file->setInDeviceFileName(textOf(object.value(QLatin1String("inDeviceFileName"))));

    // Goes through the signed range, so a positive number above 2147483647 reads as 0, while -1
    // becomes 0xFFFFFFFF.
    const quint32 effectIndex = quint32(integerOf(object.value(QLatin1String("effectIndex"))));
    file->setEffectIndex(effectIndex);
    file->setAlternativeEffectIndex(
        quint32(integerOf(object.value(QLatin1String("alternativeEffectIndex")))));
    file->setAlternativeEffectIndexHex(textOf(object.value(QLatin1String("alternativeEffectIndexHex"))));
    const QJsonValue hex = object.value(QLatin1String("effectIndexHex"));
    // Without a given text the index is formatted: 255 becomes "0x000000FF".
    file->setEffectIndexHex(isAbsentOrNull(hex) ? EffectManager::effectIndexHex(effectIndex) : textOf(hex));

    file->setFileName(textOf(object.value(QLatin1String("fileName"))));
    file->setIconFile(textOf(object.value(QLatin1String("iconFile"))));
    file->setVersion(textOf(object.value(QLatin1String("version"))));
    file->setByteSize(integerOf(object.value(QLatin1String("byteSize"))));
    file->setPageSize(integerOf(object.value(QLatin1String("pageSize"))));
    readShrinkedFile(object.value(QLatin1String("shrinkedFile")).toObject(), file);
    if (withZic)
        readZicFiles(object, file);

    file->setNeedZir(booleanOf(object.value(QLatin1String("needZir"))));
    // A ZIR description is ignored when the flag is false, which leaves the path empty and the
    // sizes 0.
    if (file->needZir()) {
        file->setZirFile(textOf(object.value(QLatin1String("zirFile"))));
        file->setZirFileByteSize(integerOf(object.value(QLatin1String("zirFileByteSize"))));
        file->setZirFilePageSize(integerOf(object.value(QLatin1String("zirFilePageSize"))));
    }
    for (const QString &dependency : textsOf(object.value(QLatin1String("dependencies"))))
        file->addDependency(dependency);
    readSupportedDevices(object.value(QLatin1String("supportedDevices")).toObject(), file);

    const QJsonValue special = object.value(QLatin1String("special"));
    // An absent or null "special" leaves both special descriptions empty.
    if (!isAbsentOrNull(special)) {
        const QJsonObject descriptions = special.toObject();
        file->setSpecialDescriptionEng(textOf(descriptions.value(QLatin1String("descriptionEng"))));
        file->setSpecialDescriptionRus(textOf(descriptions.value(QLatin1String("descriptionRus"))));
    }
    return file;
}

// An effect from no model of either generation's table is filed under "Other".
QStringList devicesWithOther(QStringList devices)
{
    const bool known = std::any_of(devices.cbegin(), devices.cend(), [](const QString &device) {
        return DeviceDefs::deviceNameToNumber.contains(device);
    });
    // One known name is enough to leave the list alone. An empty list contains none and becomes
    // just "Other".
    if (!known)
        devices.append(otherType);
    return devices;
}

// The bulk selection over one proxy: locked rows and rows not available for the model stay as they are.
void setCheckedOfAvailableRows(QAbstractItemModel *proxy, bool checked)
{
    // The row count is read again after every row: a change may re-filter the proxy.
    for (int row = 0; row < proxy->rowCount(); ++row) {
        // The index is made afresh in each pass, because an index taken before a re-filtering may
        // no longer be valid.
        const QModelIndex index = proxy->index(row, 0);
        // Locked rows are skipped for unchecking as well as for checking.
        if (proxy->data(index, EffectModel::LockedRole).toBool() ||
            !proxy->data(index, EffectModel::AvailableRole).toBool())
            continue;
        proxy->setData(index, checked, EffectModel::CheckedRole);
    }
}

// These texts become device filters, which are matched against the model names stored in each
// effect, so the spelling has to agree with the catalogue.
const QStringList zdlDeviceFilters = {
    QStringLiteral("MS-50G"), QStringLiteral("MS-60B"), QStringLiteral("MS-70CDR"), QStringLiteral("G1on"),
    QStringLiteral("G1Xon"),  QStringLiteral("B1on"),   QStringLiteral("B1Xon"),
};
// The position in the list is passed on as the filter's number: "Dynamics" is 0, "Filter" is 1,
// "Drive" is 2. Inserting a type in the middle shifts the numbers after it.
const QStringList zdlTypeFilters = {
    QStringLiteral("Dynamics"),      QStringLiteral("Filter"),     QStringLiteral("Drive"),
    QStringLiteral("AMP Simulator"), QStringLiteral("Bass Drive"), QStringLiteral("Bass AMP Simulator"),
    QStringLiteral("Modulation"),    QStringLiteral("SFX"),        QStringLiteral("Delay"),
    QStringLiteral("Reverb"),        QStringLiteral("Pedal"),      QStringLiteral("Acoustic guitar"),
    QStringLiteral("Microphone"),
};
const QStringList zd2DeviceFilters = {
    QStringLiteral("G1 Four"),   QStringLiteral("G1X Four"), QStringLiteral("B1 Four"),
    QStringLiteral("B1X Four"),  QStringLiteral("A1 Four"),  QStringLiteral("A1X Four"),
    QStringLiteral("G3n"),       QStringLiteral("G3Xn"),     QStringLiteral("B3n"),
    QStringLiteral("G5n"),       QStringLiteral("MS-50G+"),  QStringLiteral("MS-60B+"),
    QStringLiteral("MS-70CDR+"),
};
// Differs from the first generation's list: there is "Cabinet", but no bass types and no
// "Microphone". "Other" is in neither list and is added by addOtherTypeFilter() when an effect has
// that type.
const QStringList zd2TypeFilters = {
    QStringLiteral("Dynamics"),      QStringLiteral("Filter"),          QStringLiteral("Drive"),
    QStringLiteral("AMP Simulator"), QStringLiteral("Cabinet"),         QStringLiteral("Modulation"),
    QStringLiteral("SFX"),           QStringLiteral("Delay"),           QStringLiteral("Reverb"),
    QStringLiteral("Pedal"),         QStringLiteral("Acoustic guitar"),
};

} // namespace

// Has to run before wire(), which creates one type proxy for each type filter that exists at that
// moment.
void EffectManager::ModelSet::addFilters(const QStringList &devices, const QString &other,
                                         const QStringList &types)
{
    for (const QString &device : devices)
        filterDeviceModel.addFilter(device);
    filterDeviceModel.addFilter(other);
    for (int number = 0; number < types.size(); ++number)
        filterTypeModel.addFilter(types.at(number), number);
}

// To be called once per set, after the filters are in place: a second call would append the type
// proxies again. Everything hangs on the device proxy, so a change of the device filter narrows
// the combined list and every per-type list together.
void EffectManager::ModelSet::wire()
{
    effectFilteredByDeviceProxyModel.setSourceModel(&effectModel);
    effectFilteredByDeviceProxyModel.setFilterModel(&filterDeviceModel, EffectModel::DevicesContainRole);
    effectFilteredByDeviceAndTypeProxyModel.setSourceModel(&effectFilteredByDeviceProxyModel);
    effectFilteredByDeviceAndTypeProxyModel.setFilterModel(&filterTypeModel, EffectModel::TypeRole);
    effectFilteredByDeviceAndTypeTableProxyModel.setSourceModel(&effectFilteredByDeviceAndTypeProxyModel);
    filterFilteredByTypeModel.setSourceModel(&filterTypeModel);
    // One proxy per filter row, in row order, so that the number passed to the group commands
    // picks the proxy of the matching filter row.
    for (int row = 0; row < filterTypeModel.rowCount(); ++row) {
        const QString type =
            filterTypeModel.data(filterTypeModel.index(row, 0), FilterModel::NameRole).toString();
        // The source is the device proxy, not the device-and-type one, so the type filters chosen
        // for the combined list do not affect these.
        effectFilteredByTypeModels.append(createTypeProxy(&effectFilteredByDeviceProxyModel, type));
    }
}

// Gathers the pointers that the destructor deletes. It reads the models, so it must run while they
// still exist.
QVector<QObject *> EffectManager::ModelSet::records() const
{
    QVector<QObject *> records;
    for (int row = 0; row < effectModel.rowCount(); ++row) {
        Effect *effect = effectModel.effect(row);
        for (EffectFile *file : effect->effectFiles())
            records.append(file);
        records.append(effect);
    }
    for (BaseFile *file : effectModel.commonFiles())
        records.append(file);
    return records;
}

// --- construction -----------------------------------------------------------------------------------

EffectManager *EffectManager::instance()
{
    // The static is a pointer, so no destructor runs for the manager at program exit. The language
    // guarantees that only one thread builds it.
    static EffectManager *manager = new EffectManager(Catalogues());
    return manager;
}

// Both sets exist from the start, but m_ready becomes true only after both have loaded. On a
// failure the constructor returns early: no setting is connected and changeEffectModel() does
// nothing.
EffectManager::EffectManager(const Catalogues &catalogues, QObject *parent)
    : QObject(parent), m_zdl(new ModelSet(1)), m_zd2(new ModelSet(2))
{
    // The property types the user interface binds to, and the argument type of isCheckedOrLockedRoles.
    qRegisterMetaType<EffectModel *>("EffectModel*");
    // Registration gives Qt the type by this exact name, which properties and queued calls look up
    // at run time.
    qRegisterMetaType<FilterModel *>("FilterModel*");
    qRegisterMetaType<QAbstractItemModel *>("QAbstractItemModel*");
    qRegisterMetaType<QVector<QSortFilterProxyModel *>>("QVector<QSortFilterProxyModel*>");
    qRegisterMetaType<QVector<int>>("QVector<int>");

    if (!initZdlEffects(catalogues)) {
        qCritical("ZDL effects initialization failed");
        return;
    }
    if (!initZd2Effects(catalogues)) {
        qCritical("ZD2 effects initialization failed");
        return;
    }
    // Must precede the changeEffectModel() call below, which returns at once while the flag is
    // false.
    m_ready = true;

    const AppGlobalVariables *app = AppGlobalVariables::instance();
    connect(app, &AppGlobalVariables::currentEffectGenerationChanged, this,
            &EffectManager::changeEffectModel);
    connect(app, &AppGlobalVariables::currentDeviceIndexChanged, this,
            &EffectManager::refreshForCurrentDevice);
    // The three settings here can change which file is taken or marked, and with that the counted
    // pages, so each leads to a full recount.
    connect(app, &AppGlobalVariables::writeShrinkedEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    connect(app, &AppGlobalVariables::checkForNewerVersionOfEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    connect(app, &AppGlobalVariables::checkForSmallerSizeEffectsChanged, this,
            &EffectManager::recountCheckedEffectsPageSize);
    // Connected before the first changeEffectModel(), so the initial selection of a set is counted
    // as well.
    connect(this, &EffectManager::effectModelChanged, this, &EffectManager::recountCheckedEffectsPageSize);
    changeEffectModel();
}

EffectManager::~EffectManager()
{
    // The records outlive the models that list them, so no model is left pointing at freed rows.
    const QVector<QObject *> records = m_zdl->records() + m_zd2->records();
    // Cleared first, so the manager holds no pointer to a set that is being destroyed.
    m_current = nullptr;
    m_zdl.reset();
    m_zd2.reset();
    // The list was copied from the models before they were reset, so it is still complete here.
    qDeleteAll(records);
}

// An unreadable effect catalogue stops at once, with no filters and no proxies.
bool EffectManager::initZdlEffects(const Catalogues &catalogues)
{
    ModelSet &set = *m_zdl;
    if (!readEffectCatalogue(catalogues.zdlEffects, &set.effectModel, &set.effectIndexHash,
                             &set.effectInDeviceFileNameHash, &set.usedInDeviceFileNames))
        return false;
    set.addFilters(zdlDeviceFilters, tr("Other"), zdlTypeFilters);
    // The result is kept and returned only at the end, so the set is wired even when the
    // dependencies could not be read. The caller still treats that as a failure.
    const bool dependenciesRead = readZdlDependencies(catalogues.zdlDependencies, &set.effectModel);
    set.wire();
    return dependenciesRead;
}

// Runs after initZdlEffects(), because the folder reading at its end works on both sets.
bool EffectManager::initZd2Effects(const Catalogues &catalogues)
{
    ModelSet &set = *m_zd2;
    if (!readEffectCatalogue(catalogues.zd2Effects, &set.effectModel, &set.effectIndexHash,
                             &set.effectInDeviceFileNameHash, &set.usedInDeviceFileNames))
        return false;
    set.addFilters(zd2DeviceFilters, tr("Other"), zd2TypeFilters);
    const bool commonFilesRead = readZd2CommonFiles(catalogues.zd2CommonFiles, &set.effectModel);
    set.wire();
    // The user's effect folders (both generations) are read here, after both built-in catalogues.
    readUserFolders();
    return commonFilesRead;
}

// --- the current set --------------------------------------------------------------------------------

EffectManager::ModelSet *EffectManager::setOfGeneration(uchar generation) const
{
    // Gives null for a generation other than 1 or 2. Callers that take the number from outside
    // have to test for it.
    if (generation == 1)
        return m_zdl.get();
    return generation == 2 ? m_zd2.get() : nullptr;
}

// Takes the address of one member of the current set: ofCurrentSet(&ModelSet::effectModel) yields
// that set's list, or null while no set is selected. The accessors below share this, so their
// callers must expect null.
template <typename T> T *EffectManager::ofCurrentSet(T ModelSet::*member) const
{
    ModelSet *set = currentSet();
    return set ? &(set->*member) : nullptr;
}

EffectModel *EffectManager::effectModel() const
{
    return ofCurrentSet(&ModelSet::effectModel);
}

QAbstractItemModel *EffectManager::effectFilteredByDeviceAndTypeProxyModel() const
{
    return ofCurrentSet(&ModelSet::effectFilteredByDeviceAndTypeProxyModel);
}

QAbstractItemModel *EffectManager::effectFilteredByDeviceAndTypeTableProxyModel() const
{
    return ofCurrentSet(&ModelSet::effectFilteredByDeviceAndTypeTableProxyModel);
}

// Returns a copy of the list, but the proxies in it still belong to the set.
QVector<QSortFilterProxyModel *> EffectManager::effectFilteredByTypeModels() const
{
    ModelSet *set = currentSet();
    return set ? set->effectFilteredByTypeModels : QVector<QSortFilterProxyModel *>();
}

FilterModel *EffectManager::filterDeviceModel() const
{
    return ofCurrentSet(&ModelSet::filterDeviceModel);
}

FilterModel *EffectManager::filterTypeModel() const
{
    return ofCurrentSet(&ModelSet::filterTypeModel);
}

QAbstractItemModel *EffectManager::filterFilteredByTypeModel() const
{
    return ofCurrentSet(&ModelSet::filterFilteredByTypeModel);
}

// The pointer refers to the set current at the time of the call. After changeEffectModel() it may
// describe the other generation, so it should be fetched again rather than kept.
QHash<uint, int> *EffectManager::effectIndexHash() const
{
    return ofCurrentSet(&ModelSet::effectIndexHash);
}

QHash<QString, int> *EffectManager::effectInDeviceFileNameHash() const
{
    return ofCurrentSet(&ModelSet::effectInDeviceFileNameHash);
}

QHash<uchar, QByteArray> *EffectManager::flstUnknownEffects() const
{
    return ofCurrentSet(&ModelSet::flstUnknownEffects);
}

// Unlike the overload without an argument, this one does not depend on the selected generation.
EffectModel *EffectManager::effectModel(uchar generation) const
{
    ModelSet *set = setOfGeneration(generation);
    return set ? &set->effectModel : nullptr;
}

const QSet<QString> &EffectManager::usedInDeviceFileNames(uchar generation) const
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const QSet<QString> none;
    ModelSet *set = setOfGeneration(generation);
    return set ? set->usedInDeviceFileNames : none;
}

void EffectManager::changeEffectModel()
{
    if (!m_ready)
        return;
    // Generation 1 selects the first set; every other value selects the second.
    ModelSet *set =
        AppGlobalVariables::instance()->currentEffectGeneration() == 1 ? m_zdl.get() : m_zd2.get();
    // Assigned before the signals, because receivers call the accessors above and must get the new
    // set.
    m_current = set;
    // Emitted on every call, also when the set stays: the views re-read everything.
    emit filterFilteredByTypeModelChanged();
    emit effectFilteredByTypeModelsChanged();
    emit effectFilteredByDeviceAndTypeTableProxyModelChanged();
    emit effectFilteredByDeviceAndTypeProxyModelChanged();
    emit filterTypeModelChanged();
    emit filterDeviceModelChanged();
    // Comes last: it also starts recountCheckedEffectsPageSize(), through the connection made in
    // the constructor.
    emit effectModelChanged();
}

void EffectManager::recountCheckedEffectsPageSize()
{
    ModelSet *set = currentSet();
    if (!set)
        return;
    // The recount comes before the signal, so that listeners read the new sum.
    set->effectModel.recountAll();
    emit checkedEffectsPageSizeChanged();
}

// Runs on every change of the selected model. The icons are refreshed even when the first
// generation is current; the recount below is conditional.
void EffectManager::refreshForCurrentDevice()
{
    // Second-generation icons depend on the model's icon support.
    m_zd2->effectModel.refreshIcons();
    ModelSet *set = currentSet();
    if (!set)
        return;
    const uchar generation = set == m_zdl.get() ? 1 : 2;
    // A model of the other generation must not drive the counts of this set. When the current
    // generation changes, changeEffectModel() leads to the recount of the set it selects.
    if (DeviceManager::instance()->currentDeviceEffectGeneration() != generation)
        return;
    set->effectModel.recountAll();
    emit checkedEffectsPageSizeChanged();
}

// --- catalogue readers ------------------------------------------------------------------------------

bool EffectManager::readEffectCatalogue(const QString &path, EffectModel *model,
                                        QHash<uint, int> *effectIndexHash,
                                        QHash<QString, int> *effectInDeviceFileNameHash,
                                        QSet<QString> *usedInDeviceFileNames)
{
    // Fills the model, both lookup hashes and the set of used names in one pass. A catalogue that
    // cannot be opened or parsed leaves all of them unchanged.
    QJsonArray catalogue;
    if (!openCatalogue(path, &catalogue))
        return false;

    const bool withZic = model->generation() == 2;
    for (int row = 0; row < catalogue.size(); ++row) {
        // An element that is not an object still produces an effect, an empty one. Skipping it
        // would shift the later effects against the row numbers stored in the hashes.
        const QJsonObject object = catalogue.at(row).toObject();
        auto *effect = new Effect();
        QStringList names = textsOf(object.value(QLatin1String("names")));
        effect->setType(textOf(object.value(QLatin1String("type"))));
        effect->setDescriptionEng(textOf(object.value(QLatin1String("descriptionEng"))));
        effect->setDescriptionRus(textOf(object.value(QLatin1String("descriptionRus"))));
        // Taken from the descriptions just set, so these two lines have to follow them.
        effect->setDefaultDescriptionEng(effect->descriptionEng());
        effect->setDefaultDescriptionRus(effect->descriptionRus());
        effect->setDevicesContain(devicesWithOther(textsOf(object.value(QLatin1String("devicesContain")))));
        effect->setIsFromResource(true);
        // The list model decides availability and the current file when it recounts.
        effect->setAvailable(false);
        effect->setCurrentEffectFileNumber(0);

        for (const QJsonValue &value : object.value(QLatin1String("effectFiles")).toArray()) {
            EffectFile *file = effectFileFrom(value.toObject(), withZic);
            // Stored in upper case, as the searches for a free name compare in upper case. The
            // name hash further down keeps the original spelling.
            usedInDeviceFileNames->insert(file->inDeviceFileName().toUpper());
            effect->addEffectFile(file);
            // The effect is listed under its own names and those of its variants, each once; the
            // comparison is case-sensitive.
            if (!names.contains(file->name()))
                names.append(file->name());
            // The first file with an index or a name keeps the entry.
            if (!effectIndexHash->contains(file->effectIndex()))
                effectIndexHash->insert(file->effectIndex(), row);
            if (!effectInDeviceFileNameHash->contains(file->inDeviceFileName()))
                effectInDeviceFileNameHash->insert(file->inDeviceFileName(), row);
        }
        // Set only now, when the variant names are in, because setNames() emits nothing that would
        // announce later additions.
        effect->setNames(names);
        model->addEffect(effect);
    }
    model->setAllEffectsCount(catalogue.size());
    return true;
}

bool EffectManager::readZdlDependencies(const QString &path, EffectModel *model)
{
    QJsonArray catalogue;
    if (!openCatalogue(path, &catalogue))
        return false;
    for (const QJsonValue &value : qAsConst(catalogue)) {
        // Filed under its name on the pedal, the same kind of name that EffectFile::dependencies()
        // holds.
        auto *file = baseFileFrom<EffectDependencyFile>(value.toObject());
        model->addDependency(file->inDeviceFileName(), file);
    }
    return true;
}

bool EffectManager::readZd2CommonFiles(const QString &path, EffectModel *model)
{
    QJsonArray catalogue;
    if (!openCatalogue(path, &catalogue))
        return false;
    for (const QJsonValue &value : qAsConst(catalogue)) {
        // A plain BaseFile is enough here: unlike the first generation's dependencies, these files
        // carry no use counter.
        auto *file = baseFileFrom<BaseFile>(value.toObject());
        model->addCommonFile(file->inDeviceFileName(), file);
    }
    return true;
}

QString EffectManager::effectIndexHex(quint32 index)
{
    // Eight digits, padded with zeros: 50331664 becomes "0x03000010". Only the digits are put in
    // upper case, so the prefix keeps its small x.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(index, 8, 16, QLatin1Char('0')).toUpper();
}

// Turns a file name into the short name used on the pedal. "fx/LineSelect-v1.20.zd2" loses its
// folder, then the suffix "zd2", then "-v1.20", which leaves "LineSelect"; its first eight
// characters in upper case plus the suffix give "LINESELE.ZD2".
QString EffectManager::parseFileNameVersion(const QString &fileName)
{
    // Without a slash lastIndexOf() gives -1, so the cut starts at 0 and keeps the whole name.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);

    // The longer mark has to come first: if "-v1.20" were removed from "Echo-v1.20_SH" before it,
    // "_SH" would stay in the name. The patterns are static, so they are compiled once.
    static const QRegularExpression versionMarks[] = {
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}_SH")),
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}")),
        QRegularExpression(QStringLiteral("_\\d{3}")),
        QRegularExpression(QStringLiteral("-\\d\\.\\d{2}.*$")),
    };
    for (const QRegularExpression &mark : versionMarks)
        base.remove(mark);
    // Drops the mark that freeInDeviceFileName() adds, so "ECHO^2.ZD2" leads back to "ECHO.ZD2".
    const int caret = base.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        base.truncate(caret);
    // The dot is added even without a suffix: "echo" becomes "ECHO.".
    return base.left(8).toUpper() + QLatin1Char('.') + suffix.toUpper();
}

// Each row lists nine numbers in the order of the models named below, so a number's position
// decides its model. BASS DRIVE, for example, is 5 on the MS-50G but 12 on the MS-60B.
QHash<QString, TypeInDeviceInfo> EffectManager::buildZdlTypeInDeviceTable()
{
    // Models: MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K.
    return buildTable(DeviceManager::MS_50G,
                      {
                          {"DYNAMICS", "Dynamics", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          {"FILTER", "Filter", {2, 2, 2, 2, 2, 2, 2, 2, 2}},
                          {"DRIVE", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3}},
                          {"AMP", "AMP Simulator", {4, 4, 4, 4, 4, 4, 4, 4, 4}},
                          {"BASS DRIVE", "Bass Drive", {5, 12, 5, 20, 20, 20, 20, 20, 20}},
                          {"BASS PREAMP", "Bass Drive", {5, 13, 5, 22, 22, 22, 22, 22, 22}},
                          {"BASS AMP", "Bass AMP Simulator", {5, 5, 5, 5, 5, 5, 5, 5, 5}},
                          {"MODULATION", "Modulation", {6, 6, 6, 6, 6, 6, 6, 6, 6}},
                          {"SFX", "SFX", {7, 7, 7, 7, 7, 7, 7, 7, 7}},
                          {"DELAY", "Delay", {8, 8, 8, 8, 8, 8, 8, 8, 8}},
                          {"REVERB", "Reverb", {9, 9, 9, 9, 9, 9, 9, 9, 9}},
                          {"PEDAL", "Pedal", {11, 11, 11, 11, 11, 11, 11, 11, 11}},
                          {"ACOUSTIC GUITAR", "Acoustic guitar", {14, 14, 14, 14, 14, 14, 14, 14, 14}},
                          {"MICROPHONE", "Microphone", {14, 14, 14, 14, 14, 14, 14, 14, 14}},
                          {"UNKNOWN", "Other", {14, 14, 14, 14, 14, 14, 14, 14, 14}},
                      });
}

// Each row lists fifteen numbers. Several codes share one visible type while their numbers differ
// per model: PREAMP is shown as "Drive" and has 3 on the G5n but 4 on the MS-50G+.
QHash<QString, TypeInDeviceInfo> EffectManager::buildZd2TypeInDeviceTable()
{
    // Models: G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n, MS-50G+,
    // MS-60B+, MS-70CDR+, MS-200D+, MS-80IR+.
    return buildTable(
        DeviceManager::G1_Four,
        {
            {"DYNAMICS", "Dynamics", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 6}},
            {"FILTER", "Filter", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6, 6}},
            {"DRIVE", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 29, 6}},
            {"PREAMP", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 5, 6}},
            {"AMP", "AMP Simulator", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 6, 4}},
            {"BASS AMP", "AMP Simulator", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 6, 4}},
            {"CABINET", "Cabinet", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 21, 21, 21, 6, 6}},
            {"MODULATION", "Modulation", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
            {"PITCH SHIFT", "Modulation", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 6, 6, 6}},
            {"SFX", "SFX", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 9, 7, 6, 6}},
            {"DELAY", "Delay", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 8, 6, 8}},
            {"REVERB", "Reverb", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 11, 9, 6, 15}},
            {"PEDAL", "Pedal", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 27, 11, 6, 6}},
            {"AG MODEL", "Acoustic guitar", {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 6, 6}},
            {"BOOSTER", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 6}},
            {"OVERDRIVE", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 6}},
            {"DISTORTION", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 6}},
            {"FUZZ", "Drive", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 6}},
            {"SYNTH", "SFX", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 7, 6, 6}},
            {"TOOL", "Other", {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 6, 6}},
            {"AMBIENCE", "Reverb", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 11, 9, 6, 15}},
            {"UNKNOWN", "Other", {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}},
        });
}

// The returned pointer stays valid for the rest of the run. A generation other than 1 or 2 gives
// null.
const QHash<QString, TypeInDeviceInfo> *EffectManager::typeInDeviceTable(uchar generation)
{
    // Function-local statics: built once, thread-safely, by whichever thread asks first.
    if (generation == 1) {
        static const QHash<QString, TypeInDeviceInfo> zdlTable = buildZdlTypeInDeviceTable();
        return &zdlTable;
    }
    if (generation == 2) {
        static const QHash<QString, TypeInDeviceInfo> zd2Table = buildZd2TypeInDeviceTable();
        return &zd2Table;
    }
    return nullptr;
}

// Looks up the number of a type code on one model. In generation 1 a code that is not in the table
// takes the UNKNOWN row and gives 14 on the MS-50G. On failure the function returns false and
// leaves *number as it was.
bool EffectManager::typeInDeviceNumber(uchar generation, const QString &typeInDevice,
                                       DeviceManager::DeviceNumber device, uchar *number)
{
    const QHash<QString, TypeInDeviceInfo> *table = typeInDeviceTable(generation);
    if (!table)
        return false;
    auto row = table->constFind(typeInDevice);
    if (row == table->constEnd())
        row = table->constFind(QStringLiteral("UNKNOWN"));
    if (row == table->constEnd())
        return false;
    // A model of the other generation has no entry in this table, so it ends in false rather than
    // in a wrong number.
    const auto entry = row->typeNumbers.constFind(int(device));
    if (entry == row->typeNumbers.constEnd())
        return false;
    // A null pointer is allowed, for callers that only want to know whether a number exists.
    if (number)
        *number = *entry;
    return true;
}

QString EffectManager::typeForTypeInDevice(uchar generation, const QString &typeInDevice)
{
    const QHash<QString, TypeInDeviceInfo> *table = typeInDeviceTable(generation);
    // Unlike typeInDeviceNumber(), there is no step to UNKNOWN: a code missing from the table
    // gives an empty text.
    return table ? table->value(typeInDevice).type : QString();
}

// The proxy gets no parent here, so the caller takes charge of it. It stores the source pointer
// without owning it.
QSortFilterProxyModel *EffectManager::createTypeProxy(QAbstractItemModel *source, const QString &typeName)
{
    // A type name is text, not a pattern: "AMP (Bass)" must match itself and nothing else.
    auto *proxy = new TypeProxyModel(typeName);
    proxy->setFilterRole(EffectModel::TypeRole);
    // The source comes last: each filter change above would otherwise filter all its rows again.
    proxy->setSourceModel(source);
    return proxy;
}

// Adds the "Other" filter and its proxy when at least one effect has that type. Both are looked
// for first, so repeated calls add nothing more.
void EffectManager::addOtherTypeFilter(QAbstractItemModel *model, FilterModel *typeFilters,
                                       QAbstractItemModel *deviceProxy,
                                       QVector<QSortFilterProxyModel *> *typeProxies)
{
    bool hasOther = false;
    for (int row = 0; row < model->rowCount() && !hasOther; ++row)
        hasOther = model->data(model->index(row, 0), EffectModel::TypeRole).toString() == otherType;
    if (!hasOther)
        return;

    bool hasFilter = false;
    for (int row = 0; row < typeFilters->rowCount() && !hasFilter; ++row)
        hasFilter =
            typeFilters->data(typeFilters->index(row, 0), FilterModel::NameRole).toString() == otherType;
    // The row count before the insertion serves as the number, which continues the numbering from
    // 0 begun by addFilters().
    if (!hasFilter)
        typeFilters->addFilter(otherType, typeFilters->rowCount());

    // An existing proxy is recognised by its filter pattern, built by the same function, as the
    // proxy list itself holds no type names.
    const QString pattern = TypeProxyModel::pattern(otherType);
    for (const QSortFilterProxyModel *proxy : qAsConst(*typeProxies)) {
        if (proxy->filterRegularExpression().pattern() == pattern)
            return;
    }
    typeProxies->append(createTypeProxy(deviceProxy, otherType));
}

// --- lookups and names ------------------------------------------------------------------------------

QString EffectManager::freeInDeviceFileName(const QString &path, const QSet<QString> &used)
{
    // Only reads the set of used names: the caller has to insert the result before it asks for the
    // next one, or two files could get the same name.
    const QString defaultName = parseFileNameVersion(path);
    if (!used.contains(defaultName.toUpper()))
        return defaultName;
    // Six characters leave room for the caret and one mark within eight. If "LINESELE.ZD2" is
    // taken, the first candidate is "LINESE^0.ZD2".
    const QString stem = defaultName.left(defaultName.lastIndexOf(QLatin1Char('.'))).left(6);
    const QString suffix = QFileInfo(path).suffix().toUpper();
    // Thirty-six attempts, digits first. A letter stays small in the returned name but is compared
    // in upper case, so "LINESE^a.ZD2" counts as taken when "LINESE^A.ZD2" is in the set.
    for (const QChar mark : QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz")) {
        const QString candidate = stem + QLatin1Char('^') + mark + QLatin1Char('.') + suffix;
        if (!used.contains(candidate.toUpper()))
            return candidate;
    }
    log(QStringLiteral("No free in-device file name for effect file: ") + path);
    // An empty result means that all the marks are taken, and callers have to test for it.
    return QString();
}

int EffectManager::installedEffectRow(const QString &name, uint effectIndex)
{
    // An empty name is answered here, before the model is asked.
    if (name.isEmpty())
        return -1;
    // The lambda refers to this function's arguments and its result is returned, so the call has
    // to finish before the function does.
    return inThreadOf(this, [&] { return m_zd2->effectModel.rowForEffectIndex(effectIndex, name); });
}

// Gives new names to folder effects that clash with a name on the pedal. The result is true also
// when nothing clashed, and false only when no free name was left; rows renamed before that point
// keep their new names.
bool EffectManager::reassignConflictingFolderFileName(const QString &inDeviceFileName, int skipRow)
{
    return inThreadOf(this, [&] {
        ModelSet &set = *m_zd2;
        for (int row = 0; row < set.effectModel.rowCount(); ++row) {
            EffectFile *file = set.effectModel.currentEffectFile(row);
            // Skips the excluded row, rows without a current file and effects from the built-in
            // catalogue, whose names are fixed.
            if (row == skipRow || !file ||
                set.effectModel.data(set.effectModel.index(row, 0), EffectModel::IsFromResourceRole).toBool())
                continue;
            const QString oldName = file->inDeviceFileName();
            if (oldName.compare(inDeviceFileName, Qt::CaseInsensitive) != 0)
                continue;
            const QString newName = freeInDeviceFileName(file->fileName(), set.usedInDeviceFileNames);
            if (newName.isEmpty()) {
                log(QStringLiteral("Cannot reassign conflicting folder ZD2 file name: ") + inDeviceFileName +
                    QStringLiteral("; ") + file->fileName());
                return false;
            }
            // The old name is not removed from the used names, so it cannot be handed out again.
            file->setInDeviceFileName(newName);
            // Reserved at once, so that another clashing row later in the loop gets a different
            // name.
            set.usedInDeviceFileNames.insert(newName.toUpper());
            const auto entry = set.effectInDeviceFileNameHash.constFind(oldName);
            // The hash keeps the first row for a name, which may be another effect. Its entry is
            // moved only when it points to this row; otherwise the other effect would lose its
            // lookup.
            if (entry != set.effectInDeviceFileNameHash.constEnd() && entry.value() == row) {
                set.effectInDeviceFileNameHash.remove(oldName);
                set.effectInDeviceFileNameHash.insert(newName, row);
            }
            log(QStringLiteral("Reassigned folder ZD2 file name after device header check: ") + oldName +
                QStringLiteral(" -> ") + newName);
        }
        return true;
    });
}

// --- list commands ----------------------------------------------------------------------------------

void EffectManager::setCheckedOfVisibleEffects(bool checked)
{
    // "Visible" means passing both the device and the type filter. Without a current set the call
    // does nothing.
    if (ModelSet *set = currentSet())
        setCheckedOfAvailableRows(&set->effectFilteredByDeviceAndTypeProxyModel, checked);
}

void EffectManager::selectAllVisibleEffects()
{
    setCheckedOfVisibleEffects(true);
}

void EffectManager::unselectAllVisibleEffects()
{
    setCheckedOfVisibleEffects(false);
}

QAbstractItemModel *EffectManager::currentTypeProxy(int modelNumber) const
{
    ModelSet *set = currentSet();
    // The number usually comes from a view and can be out of date after a change of set, so
    // anything outside the list gives null and the group commands do nothing.
    if (!set || modelNumber < 0 || modelNumber >= set->effectFilteredByTypeModels.size())
        return nullptr;
    return set->effectFilteredByTypeModels.at(modelNumber);
}

// Works on one type's list, which ignores the type filters of the combined list but follows the
// device filter.
void EffectManager::setCheckedOfVisibleEffectsInGroup(bool checked, int modelNumber)
{
    if (QAbstractItemModel *proxy = currentTypeProxy(modelNumber))
        setCheckedOfAvailableRows(proxy, checked);
}

// Locks or unlocks each row of the type's list, with no test for availability, unlike the checking
// above.
void EffectManager::setLockedOfVisibleEffectsInGroup(bool locked, int modelNumber)
{
    QAbstractItemModel *proxy = currentTypeProxy(modelNumber);
    if (!proxy)
        return;
    for (int row = 0; row < proxy->rowCount(); ++row)
        proxy->setData(proxy->index(row, 0), locked, EffectModel::LockedRole);
}

void EffectManager::selectAllVisibleEffectsInGroup(int modelNumber)
{
    setCheckedOfVisibleEffectsInGroup(true, modelNumber);
}

void EffectManager::unselectAllVisibleEffectsInGroup(int modelNumber)
{
    setCheckedOfVisibleEffectsInGroup(false, modelNumber);
}

void EffectManager::lockAllVisibleEffectsInGroup(int modelNumber)
{
    setLockedOfVisibleEffectsInGroup(true, modelNumber);
}

void EffectManager::unlockAllVisibleEffectsInGroup(int modelNumber)
{
    setLockedOfVisibleEffectsInGroup(false, modelNumber);
}

void EffectManager::clearModel()
{
    // Goes through the effect list itself instead of a proxy, so effects hidden by the filters are
    // cleared too.
    ModelSet *set = currentSet();
    if (!set)
        return;
    EffectModel &model = set->effectModel;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // Neither the lock nor the availability is tested first, unlike in the bulk selection.
        model.setData(index, false, EffectModel::CheckedRole);
        model.setData(index, false, EffectModel::LockedRole);
    }
}

// --- file names and URLs ----------------------------------------------------------------------------

QString EffectManager::localPathFromUrl(const QString &url)
{
    const QUrl parsed(url);
    if (parsed.isLocalFile())
        return parsed.toLocalFile();
    // A path without a scheme (a Windows drive letter parses as one) is a path already.
    return parsed.scheme().isEmpty() || QFileInfo(url).isAbsolute() ? url : QString();
}

QString EffectManager::getFileNameFromFullPath(const QString &filePath) const
{
    // baseName() stops at the first dot, so "Echo-v1.20.zd2" gives "Echo-v1".
    return QFileInfo(filePath).baseName();
}

QString EffectManager::getFullFileNameFromUrl(const QString &filePath) const
{
    const QUrl url(filePath);
    // Accepts URLs only: a plain path gives the empty string, unlike in localPathFromUrl().
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString EffectManager::getPathFromFullFileName(const QString &fileName) const
{
    // Changes only the separators, and only on Windows; the file name stays part of the result.
    return QDir::fromNativeSeparators(fileName);
}

bool EffectManager::checkFileExist(const QString &filePath) const
{
    const QUrl url(filePath);
    // Needs a local file URL, so a plain path gives false even when the file is there. An existing
    // folder counts as true.
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

// Always answers with a folder as a file URL: the given folder, the folder of the given file, or a
// default one under the documents when neither exists.
QString EffectManager::checkFolderExist(const QString &filePath) const
{
    // The toolkit's conversion keeps "file:///Users/..." absolute; cutting the scheme off would not.
    const QString path = localPathFromUrl(filePath);
    if (!path.isEmpty()) {
        // A relative path is resolved against the current directory; an absolute one is taken as
        // it is.
        QFileInfo info(QDir::current(), path);
        const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
        if (QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(QDir::cleanPath(folder)).toString();
    }
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kelvara");
    // A home without a documents folder yet gets both: the autosave files are written there.
    QDir().mkpath(documents);
    return QUrl::fromLocalFile(documents).toString();
}

// --- icon priorities --------------------------------------------------------------------------------

void EffectManager::setIconPriority(uchar generation, int priority)
{
    const uint maximum = generation == 1 ? 3 : 6;
    // The cast turns a negative number into a very large one, so this one comparison catches both
    // ends: -1 becomes 4294967295 and falls back to 0.
    if (uint(priority) > maximum)
        priority = 0;
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->writeSetting(generation == 1 ? QStringLiteral("main/effectsZdlIconPriority")
                                      : QStringLiteral("main/effectsZd2IconPriority"),
                      priority);
    // Stored before the refresh below, which would otherwise reload the previous priority.
    app->syncSettings();
    // The refresh also reloads the priorities the list models keep in memory.
    setOfGeneration(generation)->effectModel.refreshIcons();
}

void EffectManager::refreshZdlIconPriority()
{
    m_zdl->effectModel.refreshIcons();
}

void EffectManager::setZdlIconPriority(int priority)
{
    setIconPriority(1, priority);
}

void EffectManager::setZd2IconPriority(int priority)
{
    setIconPriority(2, priority);
}

// True when at least one of the two roles is in the list; an empty list gives false.
bool EffectManager::isCheckedOrLockedRoles(const QVector<int> &roles) const
{
    return roles.contains(EffectModel::CheckedRole) || roles.contains(EffectModel::LockedRole);
}

// Built here, where the model classes of the properties are complete.
#include "moc_EffectManager.cpp"
