/*
 * Passes on the source rows whose CheckedRole value is true; updateAllFilters() discards the
 * current mapping so that rows are tested again.
 */
#include "catalogue/FilterProxyModel.h"

#include "catalogue/FilterModel.h"

FilterProxyModel::FilterProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void FilterProxyModel::updateAllFilters()
{
    invalidate();
}

bool FilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()->data(index, FilterModel::CheckedRole).toBool();
}
