#pragma once

#include <QString>

// How one pedal model uses an effect file: its preference among the effect's files, whether it knows
// the file by the alternative effect index, and the type code that replaces the file's own on it.
struct SupportedDevice
{
    // Lower is preferred; 255 means the file is never chosen for the model.
    quint8 priority = 100;
    bool useAlternativeIndex = false;
    QString typeInDeviceOverride;
};
