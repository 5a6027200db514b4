#pragma once

// The definition of EffectManager's per-generation model set, shared by the manager's source files.

#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/EffectProxyModel.h"
#include "catalogue/EffectProxyTableModel.h"
#include "catalogue/FilterModel.h"
#include "catalogue/FilterProxyModel.h"

// One generation's model set: the list model, its filter lists and proxy chain, and the lookup tables.
// The filter lists come first so that the proxies that ask them are destroyed before them.
struct EffectManager::ModelSet
{
    explicit ModelSet(uchar generation) : effectModel(nullptr, generation) {}
    ~ModelSet() { qDeleteAll(effectFilteredByTypeModels); }

    // Fills the filter lists: the device filters by name, ending in "Other", the type filters numbered.
    void addFilters(const QStringList &devices, const QString &other, const QStringList &types);
    // Connects the proxy chain and builds one per-type proxy per type filter, at the filter's number.
    void wire();
    // The records the readers created for this set: effects, their files and the common files.
    QVector<QObject *> records() const;

    FilterModel filterDeviceModel;
    FilterModel filterTypeModel;
    FilterProxyModel filterFilteredByTypeModel;
    EffectModel effectModel;
    EffectProxyModel effectFilteredByDeviceProxyModel;
    EffectProxyModel effectFilteredByDeviceAndTypeProxyModel;
    EffectProxyTableModel effectFilteredByDeviceAndTypeTableProxyModel;
    QVector<QSortFilterProxyModel *> effectFilteredByTypeModels;
    QHash<uint, int> effectIndexHash;
    QHash<QString, int> effectInDeviceFileNameHash;
    QSet<QString> usedInDeviceFileNames;
    QHash<uchar, QByteArray> flstUnknownEffects;
};
