#pragma once

#include <QSortFilterProxyModel>

class FilterModel;

// Keeps the effect rows whose value in one role (a type, or the list of models the effect comes
// from) names a ticked filter of its filter list.
class EffectProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EffectProxyModel(QObject *parent = nullptr);

    // Called once, after setSourceModel.
    void setFilterModel(FilterModel *filterModel, int filterRole);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    FilterModel *m_filterModel = nullptr;
    int m_filterRole = 0;
};
