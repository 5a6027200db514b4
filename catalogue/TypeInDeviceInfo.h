#pragma once

#include <QHash>
#include <QString>

// One row of an effect type table: the display type of a type code and, per model number, the
// pedal's type number for it.
struct TypeInDeviceInfo
{
    QString type;
    QHash<int, quint8> typeNumbers;
};
