/*
 * Shows a vector of Filter pointers to views as a flat list, with one role for each property.
 * Views read through data() and tick through setData(), both guarded by isValidRow(), while the
 * name queries scan the same vector directly. Both convenience overloads of addFilter() end in the
 * pointer overload, the one place where rows are inserted.
 */
#include "catalogue/FilterModel.h"

#include "catalogue/Filter.h"

FilterModel::FilterModel(QObject *parent) : QAbstractListModel(parent) {}

int FilterModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children; the item-model contract asks for 0 under a valid parent.
    return parent.isValid() ? 0 : m_filters.size();
}

bool FilterModel::isValidRow(const QModelIndex &index) const
{
    // Comparing the model rejects an index of a proxy placed on top, whose row 2 may be another
    // filter here.
    return index.isValid() && index.model() == this && index.row() >= 0 && index.column() >= 0 &&
           index.row() < m_filters.size();
}

QVariant FilterModel::data(const QModelIndex &index, int role) const
{
    if (!isValidRow(index))
        return QVariant();
    const Filter *filter = m_filters.at(index.row());
    switch (role) {
    case NameRole:
        return filter->name();
    case NumberRole:
        return filter->number();
    case CheckedRole:
        return filter->checked();
    default:
        return QVariant();
    }
}

bool FilterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckedRole || !isValidRow(index))
        return false;
    Filter *filter = m_filters.at(index.row());
    // An unchanged tick returns false and emits nothing, so writing the same value back cannot
    // start a round of updates.
    if (filter->checked() == value.toBool())
        return false;
    filter->setChecked(value.toBool());
    emit dataChanged(index, index, {CheckedRole});
    return true;
}

Qt::ItemFlags FilterModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

QHash<int, QByteArray> FilterModel::roleNames() const
{
    return {{NameRole, "name"}, {NumberRole, "number"}, {CheckedRole, "checked"}};
}

void FilterModel::addFilter(Filter *filter)
{
    // A filter without a parent becomes a child of the model and is deleted with it; one that has
    // a parent keeps it.
    if (!filter->parent())
        filter->setParent(this);
    const int row = m_filters.size();
    // Views must hear of the new row before the vector grows, and the row is the old size because
    // the filter goes last.
    beginInsertRows(QModelIndex(), row, row);
    m_filters.append(filter);
    endInsertRows();
    emit dataChanged(index(row, 0), index(row, 0), {});
}

void FilterModel::addFilter(const QString &name)
{
    addFilter(new Filter(name));
}

void FilterModel::addFilter(const QString &name, int number)
{
    addFilter(new Filter(name, number));
}

bool FilterModel::isFilterChecked(const QString &name) const
{
    // Names match exactly, letter case included. With duplicates one ticked entry is enough, and
    // an unknown name counts as not ticked.
    for (const Filter *filter : m_filters) {
        if (filter->checked() && filter->name() == name)
            return true;
    }
    return false;
}

bool FilterModel::isAnyFilterChecked(const QStringList &names) const
{
    for (const QString &name : names) {
        if (isFilterChecked(name))
            return true;
    }
    return false;
}

void FilterModel::setAllFilters(bool checked)
{
    for (Filter *filter : qAsConst(m_filters))
        filter->setChecked(checked);
    // An empty list has no index (0, 0) to announce.
    if (m_filters.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(0, 0), {});
}
