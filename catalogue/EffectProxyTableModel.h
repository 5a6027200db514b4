#pragma once

#include <QIdentityProxyModel>

// The effects table: the filtered effects with one cell per column of EffectManager::Column.
class EffectProxyTableModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit EffectProxyTableModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

signals:
    void updateRowDataCompleted();

public slots:
    // Announces every cell of the row of topLeft: the list model announces only the cell it was given.
    void updateRowData(const QModelIndex &topLeft);
};
