/*
 * Accepts the source rows whose text under filterRole() equals the stored type name, letter case
 * included. The regular expression set in the constructor only records the type and takes no part
 * in the row test.
 */
#include "catalogue/TypeProxyModel.h"

#include <QRegularExpression>

TypeProxyModel::TypeProxyModel(const QString &typeName, QObject *parent)
    : QSortFilterProxyModel(parent), m_typeName(typeName)
{
    setFilterRegularExpression(QRegularExpression(pattern(typeName)));
}

QString TypeProxyModel::pattern(const QString &typeName)
{
    // Escaping makes a name such as A+B match literally instead of as a repeated A.
    return QLatin1Char('^') + QRegularExpression::escape(typeName) + QLatin1Char('$');
}

bool TypeProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    return source && source->data(source->index(sourceRow, 0, sourceParent), filterRole()).toString() == m_typeName;
}
