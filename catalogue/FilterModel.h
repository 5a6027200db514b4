/*
 * Declares a list model over Filter pointers that views read and tick by role, and that other code
 * asks by name whether an entry is ticked.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVector>

class Filter;

// A filter list (the models or the types the user can tick); it creates its filters and keeps them.
class FilterModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        // Qt keeps the roles below UserRole (256) for itself, so these become 257, 258 and 259.
        NameRole = Qt::UserRole + 1,
        NumberRole,
        CheckedRole
    };

    explicit FilterModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addFilter(Filter *filter);
    void addFilter(const QString &name);
    void addFilter(const QString &name, int number);

    bool isFilterChecked(const QString &name) const;
    bool isAnyFilterChecked(const QStringList &names) const;

public slots:
    void setAllFilters(bool checked);

private:
    bool isValidRow(const QModelIndex &index) const;

    // Row number equals position here. The vector itself deletes nothing; lifetime follows the
    // QObject parent set in addFilter().
    QVector<Filter *> m_filters;
};
