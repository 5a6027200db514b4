#pragma once

#include "catalogue/EffectManager.h"
#include "device/DeviceManager.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>

class Effect;
class FilterModel;
class QAbstractItemModel;
class EffectDependencyFile;
class EffectFile;

// A tiny effect catalogue for the model tests. The records belong to this object (the list model
// never owns them), so a test leaks nothing.
class EffectCatalogue : public QObject
{
    Q_OBJECT

public:
    explicit EffectCatalogue(QObject *parent = nullptr);

    // A module file offered to the given models with one priority.
    EffectFile *file(const QString &name, quint32 effectIndex, const QString &version, int pages,
                     std::initializer_list<DeviceManager::DeviceNumber> devices, quint8 priority = 100);
    // An effect of the built-in catalogue (or of a user folder) with these files.
    Effect *effect(const QString &type, const QStringList &devicesContain,
                   std::initializer_list<EffectFile *> files, bool fromResource = true);
    // A common file, handed to a model which then owns it.
    static EffectDependencyFile *dependency(const QString &inDeviceFileName, int pages);
};

// Makes the model current (remembered for its generation) and sets normal mode as asked.
void setCurrentModel(DeviceManager::DeviceNumber device, bool normalMode);

// The four catalogues of a fixture folder (with a trailing slash), named as the program names its own.
EffectManager::Catalogues catalogueFiles(const QString &folder);

// The values of one role over a model's rows, the names of its rows, and the names of the rows whose
// role is true.
QStringList valuesIn(const QAbstractItemModel *model, int role);
QStringList namesIn(const QAbstractItemModel *model);
QStringList namesWhere(const QAbstractItemModel *model, int role);
int rowNamed(const QAbstractItemModel *model, const QString &name);

// Checks or unchecks the filter of that name; a test fails when the list has none.
void setFilter(FilterModel *filters, const QString &name, bool checked);
