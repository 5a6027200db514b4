#pragma once

#include "device/DeviceManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The effect list file FLST_SEQ.ZT2 of a second-generation model as a whole: its size, its service
// section, the empty list, and whether the bytes of a file are the start of such a list cut short (a
// write of the list that the pedal's unplugging or refusals stopped). Owns nothing.
class EffectListFile
{
    Q_DECLARE_TR_FUNCTIONS(EffectListFile)

public:
    // The list's size: 12324 bytes on the MS Plus models, else 8502.
    static constexpr int listBytes = 8502;
    static constexpr int listBytesMsPlus = 12324;
    // The service section: three 26-byte records.
    static constexpr int serviceBytes = 78;

    static int fileSize(DeviceManager::DeviceNumber device);
    // The service effect the list's service section names: BLANK.ZD2 on the MS Plus models, else BYPASS.ZD2.
    static QString bypassName(DeviceManager::DeviceNumber device);
    // The records that open and close a type section: ">>>" or "<<<" with the group in byte 4.
    static QByteArray sectionStart(quint8 group);
    static QByteArray sectionEnd(quint8 group);
    // ">>>" with group 0, the service effect's record, "<<<" with group 0.
    static QByteArray serviceSection(DeviceManager::DeviceNumber device);
    // The service section and zeros, at the model's size: a list naming no effect.
    static QByteArray emptyList(DeviceManager::DeviceNumber device);

    // The service section's markers and the service effect's name, where a clearing looks for them; false
    // for a list of another model.
    static bool hasServiceSection(const QByteArray &list, DeviceManager::DeviceNumber device);
    // The bytes are shorter than the model's list and are the start of a list that the program could have
    // written for this model. `readable` tells whether a reading takes them as they stand: whole records,
    // the service section complete and no section left open.
    static bool isCut(const QByteArray &list, DeviceManager::DeviceNumber device, bool *readable = nullptr);

    // The line that tells the user how to repair a missing or cut list.
    static QString repairAdvice();
};
