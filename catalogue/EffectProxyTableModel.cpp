#include "catalogue/EffectProxyTableModel.h"

#include "catalogue/EffectManager.h"

EffectProxyTableModel::EffectProxyTableModel(QObject *parent) : QIdentityProxyModel(parent) {}

int EffectProxyTableModel::columnCount(const QModelIndex &) const
{
    return EffectManager::ColumnCount;
}

void EffectProxyTableModel::updateRowData(const QModelIndex &topLeft)
{
    const int row = topLeft.row();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {});
    emit updateRowDataCompleted();
}
