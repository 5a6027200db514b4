#include "catalogue/EffectManager.h"

#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <initializer_list>

namespace {

const QString otherType = QStringLiteral("Other");

// One table row: the numbers are given per model, in model-number order from the generation's first.
struct TypeRow
{
    const char *code;
    const char *type;
    std::initializer_list<quint8> numbers;
};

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

QString typeProxyPattern(const QString &typeName)
{
    return QLatin1Char('^') + QRegularExpression::escape(typeName) + QLatin1Char('$');
}

} // namespace

EffectManager::EffectManager(QObject *parent) : QObject(parent) {}

EffectManager *EffectManager::instance()
{
    static EffectManager *manager = new EffectManager();
    return manager;
}

QString EffectManager::effectIndexHex(quint32 index)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(index, 8, 16, QLatin1Char('0')).toUpper();
}

QString EffectManager::parseFileNameVersion(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);

    static const QRegularExpression versionMarks[] = {
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}_SH")),
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}")),
        QRegularExpression(QStringLiteral("_\\d{3}")),
        QRegularExpression(QStringLiteral("-\\d\\.\\d{2}.*$")),
    };
    for (const QRegularExpression &mark : versionMarks)
        base.remove(mark);
    const int caret = base.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        base.truncate(caret);
    return base.left(8).toUpper() + QLatin1Char('.') + suffix.toUpper();
}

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
    const auto entry = row->typeNumbers.constFind(int(device));
    if (entry == row->typeNumbers.constEnd())
        return false;
    if (number)
        *number = *entry;
    return true;
}

QString EffectManager::typeForTypeInDevice(uchar generation, const QString &typeInDevice)
{
    const QHash<QString, TypeInDeviceInfo> *table = typeInDeviceTable(generation);
    return table ? table->value(typeInDevice).type : QString();
}

QSortFilterProxyModel *EffectManager::createTypeProxy(QAbstractItemModel *source, const QString &typeName)
{
    auto *proxy = new QSortFilterProxyModel();
    proxy->setSourceModel(source);
    // A type name is text, not a pattern: "AMP (Bass)" must match itself and nothing else.
    proxy->setFilterRegularExpression(QRegularExpression(typeProxyPattern(typeName)));
    proxy->setFilterRole(EffectModel::TypeRole);
    return proxy;
}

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
    if (!hasFilter)
        typeFilters->addFilter(otherType, typeFilters->rowCount());

    const QString pattern = typeProxyPattern(otherType);
    for (const QSortFilterProxyModel *proxy : qAsConst(*typeProxies)) {
        if (proxy->filterRegularExpression().pattern() == pattern)
            return;
    }
    typeProxies->append(createTypeProxy(deviceProxy, otherType));
}

bool EffectManager::isCheckedOrLockedRoles(const QVector<int> &roles) const
{
    return roles.contains(EffectModel::CheckedRole) || roles.contains(EffectModel::LockedRole);
}
