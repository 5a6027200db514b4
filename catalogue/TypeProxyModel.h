#pragma once

#include <QSortFilterProxyModel>

// The rows of one effect type: those whose type name equals the proxy's own, compared as text. The
// filter pattern is kept as well (anchored and escaped), so the proxy still says which type it holds.
class TypeProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TypeProxyModel(const QString &typeName, QObject *parent = nullptr);

    // The filter pattern of a type: its name, escaped and anchored.
    static QString pattern(const QString &typeName);

protected:
    // A plain comparison: a recount touches every row, and a pattern match per row and per type made
    // that cost several times the recount itself.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_typeName;
};
