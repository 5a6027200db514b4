#pragma once

#include <QSortFilterProxyModel>

// The ticked entries of a filter list: the groups of the grouped effects view.
class FilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterProxyModel(QObject *parent = nullptr);

public slots:
    void updateAllFilters();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
