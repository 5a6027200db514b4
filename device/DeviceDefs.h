#pragma once

#include "device/DeviceManager.h"

#include <QHash>
#include <QString>

// Constant tables of the device catalogue: the model names of each generation by model number.
// A name a table lacks has no entry; the caller chooses the fallback.
namespace DeviceDefs {

inline const QHash<QString, DeviceManager::DeviceNumber> gen1DeviceNameToNumber = {
    {QStringLiteral("MS-50G"), DeviceManager::MS_50G},   {QStringLiteral("MS-60B"), DeviceManager::MS_60B},
    {QStringLiteral("MS-70CDR"), DeviceManager::MS_70CDR}, {QStringLiteral("G1on"), DeviceManager::G1on},
    {QStringLiteral("G1Xon"), DeviceManager::G1Xon},     {QStringLiteral("B1on"), DeviceManager::B1on},
    {QStringLiteral("B1Xon"), DeviceManager::B1Xon},     {QStringLiteral("G1on-AK"), DeviceManager::G1on_AK},
    {QStringLiteral("G1Xon-K"), DeviceManager::G1Xon_K},
};

inline const QHash<QString, DeviceManager::DeviceNumber> gen2DeviceNameToNumber = {
    {QStringLiteral("G1 Four"), DeviceManager::G1_Four},
    {QStringLiteral("G1X Four"), DeviceManager::G1X_Four},
    {QStringLiteral("B1 Four"), DeviceManager::B1_Four},
    {QStringLiteral("B1X Four"), DeviceManager::B1X_Four},
    {QStringLiteral("A1 Four"), DeviceManager::A1_Four},
    {QStringLiteral("A1X Four"), DeviceManager::A1X_Four},
    {QStringLiteral("G3n"), DeviceManager::G3n},
    {QStringLiteral("G3Xn"), DeviceManager::G3Xn},
    {QStringLiteral("B3n"), DeviceManager::B3n},
    {QStringLiteral("G5n"), DeviceManager::G5n},
    {QStringLiteral("MS-50G+"), DeviceManager::MS_50G_Plus},
    {QStringLiteral("MS-60B+"), DeviceManager::MS_60B_Plus},
    {QStringLiteral("MS-70CDR+"), DeviceManager::MS_70CDR_Plus},
    {QStringLiteral("MS-200D+"), DeviceManager::MS_200D_Plus},
    {QStringLiteral("MS-80IR+"), DeviceManager::MS_80IR_Plus},
};

inline const QHash<QString, DeviceManager::DeviceNumber> deviceNameToNumber = [] {
    QHash<QString, DeviceManager::DeviceNumber> all = gen1DeviceNameToNumber;
    all.insert(gen2DeviceNameToNumber);
    return all;
}();

} // namespace DeviceDefs
