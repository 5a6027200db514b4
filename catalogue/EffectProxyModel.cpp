/*
 * Once setFilterModel() has stored the filter list and role, each filtering pass reads that role
 * from column 0 of a source row and asks the list about it, by one call for a string and another
 * for a string list.
 */
#include "catalogue/EffectProxyModel.h"

#include "catalogue/FilterModel.h"

#include <QStringList>

EffectProxyModel::EffectProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void EffectProxyModel::setFilterModel(FilterModel *filterModel, int filterRole)
{
    m_filterModel = filterModel;
    m_filterRole = filterRole;
    // Any tick or untick may change which rows pass, so every row is filtered again.
    connect(filterModel, &QAbstractItemModel::dataChanged, this, [this] { invalidateFilter(); });
    invalidateFilter();
}

bool EffectProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without a filter list no row passes.
    if (!m_filterModel)
        return false;
    const QVariant value =
        sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), m_filterRole);
    if (value.userType() == QMetaType::QString)
        return m_filterModel->isFilterChecked(value.toString());
    if (value.userType() == QMetaType::QStringList)
        return m_filterModel->isAnyFilterChecked(value.toStringList());
    // Other types, an invalid QVariant included, reject the row.
    return false;
}
