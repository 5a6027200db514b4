#pragma once

#include "device/DeviceManager.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class EffectModel;
class PedalFileSystem;

// The files of a second-generation pedal as the effects writer leaves them: FLST_SEQ.ZT2 naming the
// installed effects in their type sections, each effect file with its header, its companions, and the
// service files; and the flash file system of a first-generation pedal. Used to give the simulated pedal
// and the pedal emulator a realistic installation.
class PedalInstallation
{
public:
    struct Effect
    {
        QString fileName;
        QString name;
        quint32 index = 0;
        QString version;
        quint8 group = 0;
        QByteArray data;
        QByteArray zic; // empty: none
        QByteArray zir; // empty: none
        int row = -1;   // the list's row, when taken from a list
    };

    static constexpr int flstSize = 8502;
    static constexpr int flstSizeMsPlus = 12324;
    static constexpr int headerSize = 111;

    // The first `count` effects of the list (of either generation) that `device` can hold under their own
    // index, each with the header of its row, or with its file from the installed bundles when
    // `bundleBytes`.
    static QVector<Effect> fromList(const EffectModel *model, DeviceManager::DeviceNumber device, int count,
                                    bool bundleBytes = false);

    // One 26-byte FLST_SEQ.ZT2 record, and the records that open and close a type section.
    static QByteArray record(const QString &name, const QString &version, quint8 installed, quint32 index);
    static QByteArray sectionStart(quint8 group);
    static QByteArray sectionEnd(quint8 group);
    // The service section with BYPASS.ZD2, then one section per type group in ascending order.
    static QVector<QByteArray> records(const QVector<Effect> &effects);
    // Records joined and zero-filled to `size` bytes.
    static QByteArray flst(const QVector<QByteArray> &records, int size = flstSize);
    // The first bytes of a ZD2 file: label, version, index and name where the readers look; `size` bytes.
    static QByteArray header(const QString &name, quint32 index, const QString &version,
                             int size = headerSize);

    // A version that the program reads as older than `version` ("1.20" gives "1.19", "1.00" gives
    // "0.99"), or empty when none is.
    static QString olderVersion(const QString &version);
    // The effect as an older release of it: that version in its list record and in its file's header.
    static bool makeOlder(Effect &effect);

    // FLST_SEQ.ZT2 (given, or built from `effects`), the effects, their companions, BYPASS.ZD2 and the
    // service files.
    static void install(PedalFileSystem &fs, const QVector<Effect> &effects, const QByteArray &flstFile = {});

    // The flash file-system area of a first-generation pedal of `fsPages` pages holding `effects`: the
    // header, the directory, FLST_SEQ.ZDT naming the effects in their type sections, then the effect files,
    // each in its chain of pages. The erased rest of the area is left out.
    static QByteArray fsImageGen1(const QVector<Effect> &effects, int fsPages);

    // A file system kept in a folder: its files, and "ORDER" naming them in the pedal's order.
    static bool saveFolder(const PedalFileSystem &fs, const QString &folder);
    static bool loadFolder(PedalFileSystem &fs, const QString &folder);
};
