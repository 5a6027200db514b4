#pragma once

#include "catalogue/TypeInDeviceInfo.h"
#include "device/DeviceManager.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

class FilterModel;
class QAbstractItemModel;
class QSortFilterProxyModel;

// The effect catalogue singleton. So far it holds the enums shared by the effect records and the list
// model, the effect type tables and the small helpers that the catalogue readers and views use.
class EffectManager : public QObject
{
    Q_OBJECT

public:
    // The pending action of an effect in the next normal-mode write.
    enum Action
    {
        UndefinedAction = 0,
        NoneAction,
        UploadAction,
        UpdateAction,
        DeleteAction
    };
    Q_ENUM(Action)

    // The columns of the effects table.
    enum Column
    {
        SelectColumn = 0,
        LockColumn,
        NameColumn,
        IndexColumn,
        TypeColumn,
        VersionColumn,
        PageSizeColumn,
        AdditinalFileColumn,
        DescriptionColumn,
        ColumnCount
    };
    Q_ENUM(Column)

    static EffectManager *instance();

    // "0x" followed by the index as eight upper-case hexadecimal digits.
    static QString effectIndexHex(quint32 index);
    // The default in-device name of a folder effect file: its base name without version marks, at
    // most eight characters, a point and the suffix, in upper case.
    static QString parseFileNameVersion(const QString &fileName);

    static QHash<QString, TypeInDeviceInfo> buildZdlTypeInDeviceTable();
    static QHash<QString, TypeInDeviceInfo> buildZd2TypeInDeviceTable();
    // The constant type table of generation 1 or 2, built on first use; null for any other generation.
    static const QHash<QString, TypeInDeviceInfo> *typeInDeviceTable(uchar generation);
    // The model's type number of a code, with the row "UNKNOWN" standing in for a code without a row.
    static bool typeInDeviceNumber(uchar generation, const QString &typeInDevice,
                                   DeviceManager::DeviceNumber device, uchar *number);
    // The display type of a code's row; empty when the code has no row.
    static QString typeForTypeInDevice(uchar generation, const QString &typeInDevice);

    // The per-type proxy of one type group over the device proxy; the type name is matched literally.
    static QSortFilterProxyModel *createTypeProxy(QAbstractItemModel *source, const QString &typeName);
    // Adds the type filter "Other" and its per-type proxy, each when missing, once the model holds an
    // effect of type "Other".
    static void addOtherTypeFilter(QAbstractItemModel *model, FilterModel *typeFilters,
                                   QAbstractItemModel *deviceProxy,
                                   QVector<QSortFilterProxyModel *> *typeProxies);

public slots:
    // Whether a change of the effect model touched the selection or the locks.
    bool isCheckedOrLockedRoles(const QVector<int> &roles) const;

private:
    explicit EffectManager(QObject *parent = nullptr);
};
