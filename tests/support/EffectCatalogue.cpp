/*
 * Makes effect records with predictable values for tests and reads models back as plain lists. A
 * test calls file() first and passes the results to effect(), which derives the effect's names and
 * description from them. The reading helpers use only the QAbstractItemModel interface, so they
 * work on a source model and on a proxy alike. namesIn(), rowNamed() and setFilter() all rest on
 * valuesIn() and its one entry for each row.
 */
#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"

#include <QtTest>

EffectCatalogue::EffectCatalogue(QObject *parent) : QObject(parent) {}

EffectFile *EffectCatalogue::file(const QString &name, quint32 effectIndex, const QString &version, int pages,
                                  std::initializer_list<DeviceManager::DeviceNumber> devices, quint8 priority)
{
    auto *record = new EffectFile(this);
    record->setName(name);
    record->setFileName(QStringLiteral("effects/%1.ZD2").arg(name));
    // Cut to eight characters before the extension: "LongDelayFx" becomes "LONGDELA.ZD2". Names
    // that share their first eight letters, ignoring case, therefore get the same in-device name.
    record->setInDeviceFileName(QStringLiteral("%1.ZD2").arg(name.left(8).toUpper()));
    record->setEffectIndex(effectIndex);
    record->setEffectIndexHex(EffectManager::effectIndexHex(effectIndex));
    record->setVersion(version);
    // The byte size follows from the page count, so the two agree: 3 pages give 12270 bytes.
    record->setByteSize(pages * 4090);
    record->setPageSize(pages);
    for (DeviceManager::DeviceNumber device : devices)
        record->setSupportedDevice(device, priority, false, QString());
    return record;
}

Effect *EffectCatalogue::effect(const QString &type, const QStringList &devicesContain,
                                std::initializer_list<EffectFile *> files, bool fromResource)
{
    auto *record = new Effect(this);
    record->setType(type);
    record->setDevicesContain(devicesContain);
    record->setIsFromResource(fromResource);
    QStringList names;
    for (EffectFile *file : files) {
        record->addEffectFile(file);
        // Files that share a name, such as two versions of one module, give that name once, and
        // the order of first appearance is kept.
        if (!names.contains(file->name()))
            names.append(file->name());
    }
    record->setNames(names);
    // value(0) yields an empty string when no files were given, where at(0) would be out of range.
    // With the file "Comp" first, the text is "About Comp".
    record->setDefaultDescriptionEng(QStringLiteral("About ") + names.value(0));
    record->setDescriptionEng(record->defaultDescriptionEng());
    return record;
}

EffectDependencyFile *EffectCatalogue::dependency(const QString &inDeviceFileName, int pages)
{
    // Made without a parent, unlike the other records, so destroying the catalogue does not free
    // it.
    auto *record = new EffectDependencyFile();
    record->setInDeviceFileName(inDeviceFileName);
    record->setFileName(QStringLiteral("effects_zdl/") + inDeviceFileName);
    record->setPageSize(pages);
    return record;
}

void setCurrentModel(DeviceManager::DeviceNumber device, bool normalMode)
{
    // This state belongs to the whole process, so the choice carries over into later tests until
    // it is set again.
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(device);
    app->setIsNormalMode(normalMode);
}

EffectManager::Catalogues catalogueFiles(const QString &folder)
{
    EffectManager::Catalogues catalogues;
    // The names are joined without a separator: "data/" gives "data/effects_zdl.json", but "data"
    // would give "dataeffects_zdl.json".
    catalogues.zdlEffects = folder + QStringLiteral("effects_zdl.json");
    catalogues.zdlDependencies = folder + QStringLiteral("dependencies_zdl.json");
    catalogues.zd2Effects = folder + QStringLiteral("effects_zd2.json");
    catalogues.zd2CommonFiles = folder + QStringLiteral("common_zd2.json");
    return catalogues;
}

// Reads column 0 of the top-level rows. A value that has no text form still adds an empty string,
// so a position in the list equals the row number.
QStringList valuesIn(const QAbstractItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->data(model->index(row, 0), role).toString());
    return values;
}

QStringList namesIn(const QAbstractItemModel *model)
{
    return valuesIn(model, EffectModel::NameRole);
}

QStringList namesWhere(const QAbstractItemModel *model, int role)
{
    QStringList names;
    // Rows whose role is false are skipped, so positions in this list are not row numbers.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, role).toBool())
            names.append(model->data(index, EffectModel::NameRole).toString());
    }
    return names;
}

int rowNamed(const QAbstractItemModel *model, const QString &name)
{
    // Gives the first match when names repeat, and -1 when there is none.
    return namesIn(model).indexOf(name);
}

void setFilter(FilterModel *filters, const QString &name, bool checked)
{
    const int row = valuesIn(filters, FilterModel::NameRole).indexOf(name);
    // A failed check returns from this function only: setData() is not reached with row -1, but
    // the calling test carries on.
    QVERIFY2(row >= 0, qPrintable(name));
    filters->setData(filters->index(row, 0), checked, FilterModel::CheckedRole);
}
