/*
 * Apart from one path helper this is shared data to look up and copy. A model name becomes the
 * number that also selects the row in DeviceManager's catalogue, and the byte templates give the
 * frames exchanged with a pedal, requests near the replies that belong to them. Some templates are
 * whole frames, others only a head or a tail that has to be joined around a payload. The variables
 * are inline, so the files including this header share one copy, built during static
 * initialisation; static initialisers in other files cannot count on it being ready.
 */
#pragma once

#include "device/DeviceManager.h"

#include <QDir>
#include <QHash>
#include <QString>

#include <vector>

// Constant tables of the device catalogue and the pedal protocol: the model names of each generation by
// model number, and the system-exclusive message templates. A name a table lacks has no entry; the caller
// chooses the fallback.
namespace DeviceDefs {

// A MIDI message as the transport sends and receives it.
using MidiMessage = std::vector<unsigned char>;

// Keys match exactly, hyphens and case included. QHash::value() without a default gives 0 for a
// missing name, and 0 is MS_50G, a real model, so a lookup needs an explicit default or a
// contains() test.
inline const QHash<QString, DeviceManager::DeviceNumber> gen1DeviceNameToNumber = {
    {QStringLiteral("MS-50G"), DeviceManager::MS_50G},   {QStringLiteral("MS-60B"), DeviceManager::MS_60B},
    {QStringLiteral("MS-70CDR"), DeviceManager::MS_70CDR}, {QStringLiteral("G1on"), DeviceManager::G1on},
    {QStringLiteral("G1Xon"), DeviceManager::G1Xon},     {QStringLiteral("B1on"), DeviceManager::B1on},
    {QStringLiteral("B1Xon"), DeviceManager::B1Xon},     {QStringLiteral("G1on-AK"), DeviceManager::G1on_AK},
    {QStringLiteral("G1Xon-K"), DeviceManager::G1Xon_K},
};

// The plus sign is part of the key: "MS-50G+" gives 19 here, while "MS-50G" gives 0 in the table
// above. A number does not promise a record: DeviceManager::device() returns null when the
// catalogue has no such row.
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

// Has to stay below both tables, because it is built from them and inline variables are
// initialised in their order of definition. No name occurs in both, so 9 and 15 entries merge into
// 24, one for each number below DeviceCount. For a name in both, insert() would keep the second
// table's number.
inline const QHash<QString, DeviceManager::DeviceNumber> deviceNameToNumber = [] {
    QHash<QString, DeviceManager::DeviceNumber> all = gen1DeviceNameToNumber;
    all.insert(gen2DeviceNameToNumber);
    return all;
}();

// Message templates. A command copies one into a buffer of its own and fills in byte 3 (the model id)
// and every FF placeholder; the templates themselves never change, so all threads may read them.
// clang-format off
inline const MidiMessage sysexAck                  = {0xF0, 0x52, 0x00, 0xFF, 0x00, 0x00, 0xF7};
// The identity pair has the universal 0x7E form of the MIDI standard. Index 3 holds a fixed 0x06
// here, so modelIdByte must not be written into it.
inline const MidiMessage sysexIdentityRequest      = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
// The placeholders are at 5, 6, 8 and 10 to 13. FF cannot be mistaken for content, since data
// bytes inside a system-exclusive message stay below 0x80; for the same reason a frame with an FF
// left in it is malformed.
inline const MidiMessage sysexIdentityReply        = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0xFF, 0xFF, 0x00, 0xFF, 0x00,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xF7};
inline const MidiMessage sysexModeRequest          = {0xF0, 0x52, 0x00, 0xFF, 0x01, 0xF7};
// With modeUpdate (0x00) filled in at index 5 this equals sysexAck byte for byte, so only the
// request before it tells the two apart.
inline const MidiMessage sysexModeReply            = {0xF0, 0x52, 0x00, 0xFF, 0x00, 0xFF, 0xF7};
// Index 5 to 14 are ten placeholders; F7 closes the frame at 15.
inline const MidiMessage sysexEraseFlash           = {0xF0, 0x52, 0x00, 0xFF, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7};
// Only a head: after the placeholders 5 to 11 there is no F7, and no tail template goes with it,
// so the code that appends the data must also end the frame.
inline const MidiMessage sysexWriteDataHeader      = {0xF0, 0x52, 0x00, 0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF};
inline const MidiMessage sysexExitUpdateMode       = {0xF0, 0x52, 0x00, 0xFF, 0x04, 0xF7};
// Head and tail enclose a payload; without the tail the frame has no F7 and does not end. In the
// templates with 0x60 at index 4, the byte at index 5 tells the messages apart.
inline const MidiMessage sysexDeleteFile           = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x24};
inline const MidiMessage sysexDeleteFileTail       = {0x00, 0xF7};
inline const MidiMessage sysexStatusOk             = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0xF7};
inline const MidiMessage sysexWriteFileStart       = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x27, 0xF7};
inline const MidiMessage sysexCloseFile            = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x21, 0x40, 0x00, 0x00, 0x00,
                                                      0x00, 0x00, 0xF7};
inline const MidiMessage sysexCloseFileFinish      = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x09, 0x00, 0xF7};
// Differs from sysexOpenFileRead only at index 6: 0x01 here, 0x02 there.
inline const MidiMessage sysexOpenFileWrite        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x20, 0x01, 0x00, 0x00, 0x00,
                                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline const MidiMessage sysexOpenFileWriteTail    = {0x00, 0xF7};
inline const MidiMessage sysexWriteFileData        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x23, 0x40, 0x00, 0x00, 0x00,
                                                      0x00};
inline const MidiMessage sysexWriteFileDataTail    = {0x00, 0xF7};
inline const MidiMessage sysexRequestResult        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x05, 0x00, 0xF7};
// The same bytes as sysexStatusOk, so a comparison cannot show which of the two was meant.
inline const MidiMessage sysexBlockStatusOk        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0xF7};
// Differs from sysexStatusNotFound only at index 6, 0x7F against 0x7A. The 0x7F bytes are real
// data, not placeholders.
inline const MidiMessage sysexStatusError          = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x7F, 0x7F, 0x7F, 0x7F,
                                                      0x0F, 0xF7};
inline const MidiMessage sysexReadFileBlock        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x22, 0x14, 0x2F, 0x60, 0x00,
                                                      0x0C, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF7};
// In the replies with 0x60 0x04, index 6 repeats index 5 of the request: 0x22 for
// sysexReadFileBlock, 0x20 for opening a file, 0x29 for sysexGetFsUsage.
inline const MidiMessage sysexReadFileReply        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x22, 0x00, 0x00, 0x04,
                                                      0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0xF7};
inline const MidiMessage sysexStatusNotFound       = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x7A, 0x7F, 0x7F, 0x7F,
                                                      0x0F, 0xF7};
inline const MidiMessage sysexOpenFileRead         = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x20, 0x02, 0x00, 0x00, 0x00,
                                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline const MidiMessage sysexOpenFileReadTail     = {0x00, 0xF7};
inline const MidiMessage sysexOpenFileReply        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x20, 0x00, 0x00, 0x04,
                                                      0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0xF7};
// Shares 0x04 0x22 with sysexReadFileReply but has 0x01 instead of 0x00 at index 7 and 17 bytes
// instead of 22, so code must tell them apart before it reads at the positions of the longer one.
inline const MidiMessage sysexReadFileEnd          = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x22, 0x01, 0x00, 0x00,
                                                      0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0xF7};
inline const MidiMessage sysexGetFsUsage           = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x29, 0xF7};
// Ten placeholders, index 11 to 20, in a frame of 27 bytes.
inline const MidiMessage sysexFsUsageReply         = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x29, 0x02, 0x00, 0x08,
                                                      0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
inline const MidiMessage sysexFileListFirst        = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x25, 0x00, 0x00, 0x2A, 0x00,
                                                      0xF7};
inline const MidiMessage sysexFileListNext         = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x26, 0x00, 0x00, 0x2A, 0x00,
                                                      0xF7};
// sysexFileListFirst is exactly this head, the single byte 0x2A and the tail below, so a change to
// the head has to be made there too.
inline const MidiMessage sysexGetFileInfo          = {0xF0, 0x52, 0x00, 0xFF, 0x60, 0x25, 0x00, 0x00};
inline const MidiMessage sysexGetFileInfoTail      = {0x00, 0xF7};
inline const MidiMessage sysexEditorModeOn         = {0xF0, 0x52, 0x00, 0xFF, 0x50, 0xF7};
inline const MidiMessage sysexEditorModeOff        = {0xF0, 0x52, 0x00, 0xFF, 0x51, 0xF7};
inline const MidiMessage sysexPcModeOn             = {0xF0, 0x52, 0x00, 0xFF, 0x52, 0xF7};
inline const MidiMessage sysexPcModeOff            = {0xF0, 0x52, 0x00, 0xFF, 0x53, 0xF7};
inline const MidiMessage sysexProgramNumberRequest = {0xF0, 0x52, 0x00, 0xFF, 0x33, 0xF7};
inline const MidiMessage sysexPatchDataRequest     = {0xF0, 0x52, 0x00, 0xFF, 0x29, 0xF7};
inline const MidiMessage sysexCommand09            = {0xF0, 0x52, 0x00, 0xFF, 0x09, 0x00, 0x00, 0xFF, 0xF7};
// A two-byte channel message, not system exclusive: it has no F0, no F7 and no index 3 to fill
// with a model id.
inline const MidiMessage programChange             = {0xC0, 0x03};
inline const MidiMessage sysexPatchDataHeader      = {0xF0, 0x52, 0x00, 0xFF, 0x28};
inline const MidiMessage sysexPatchDataTail        = {0x00, 0xF7};
inline const MidiMessage patchEffectSlotEmpty      = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline const MidiMessage patchNameMs               = {0x00, 0x00, 0x0F, 'T', 'e', 'm', 'p', ' ', 'K', 'V', 'A', ' ',
                                                      ' '};
// Eleven leading bytes before the same ten characters, 21 bytes in all, against three and 13 in
// patchNameMs. The spaces pad the name to its ten characters.
inline const MidiMessage patchNameOther            = {0x20, 0x64, 0x01, 0x00, 0x00, 0x00, 0x20, 0x03, 0x00, 0x00,
                                                      0x0F, 'T', 'e', 'm', 'p', ' ', 'K', 'V', 'A', ' ', ' '};
// clang-format on

// Byte positions shared by the commands and their replies.
constexpr int modelIdByte = 3;
// Fits sysexModeReply, whose index 5 is the placeholder; in sysexModeRequest the same index
// already holds the closing F7.
constexpr int modeByte = 5;
constexpr unsigned char modeNormal = 0x0B;
constexpr unsigned char modeUpdate = 0x00;
constexpr unsigned char manufacturerId = 0x52;

// The result text of a successful command of the raw file-system console and of the job runner.
inline const QString consoleResultOk = QStringLiteral("ok");
// Same text as consoleResultOk but a constant of its own, so one can change without the other.
inline const QString jobResultOk = QStringLiteral("ok");

// Where the program updater puts the setup file it downloads.
inline QString setupFilePath()
{
    // tempPath() returns no trailing slash, hence the one in the literal.
    return QDir::tempPath() + QStringLiteral("/Kelvara_2-setup.exe");
}

} // namespace DeviceDefs
