#include "catalogue/EffectProxyTableModel.h"

#include "catalogue/EffectManager.h"

EffectProxyTableModel::EffectProxyTableModel(QObject *parent) : QIdentityProxyModel(parent) {}

int EffectProxyTableModel::columnCount(const QModelIndex &) const
{
    return EffectManager::ColumnCount;
}

void EffectProxyTableModel::updateRowData(const QModelIndex &topLeft)
{
    // A stale index names no row: only the view's wait for the completion is ended.
    if (topLeft.isValid() && topLeft.model() == this && topLeft.row() < rowCount())
        emit dataChanged(index(topLeft.row(), 0), index(topLeft.row(), columnCount() - 1), {});
    emit updateRowDataCompleted();
}
