#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The bytes of small effect files and their companions for the folder and parser tests.
namespace EffectFileBytes {

void putU32(QByteArray *data, int at, quint32 value);
// A ZDL file of `size` bytes: the start label, the type byte, the index and a zero-terminated version.
QByteArray zdl(int size, int typeByte = 1, quint32 index = 0x01000010, const QByteArray &version = "1.00");
// A ZD2 file: header fields, then the given sections, padded to `size`.
QByteArray zd2(int size, const QByteArray &name = "FolderFx", const QByteArray &code = "DELAY",
               const QByteArray &version = "1.00", const QByteArray &sections = QByteArray(),
               quint32 index = 0x08000010);
// A section of a ZD2 file: the label, the count (which may differ from the body's size) and the body.
QByteArray section(const QByteArray &label, const QByteArray &body, quint32 count);
// A TXE1 text and an ICON picture.
QByteArray standardSections();
QByteArray zic(int width, int height, int width2 = 0, int height2 = 0);
QByteArray bmp(int width, int height);
QByteArray png(int width, int height);

// Files by their path relative to a folder.
using Files = QMap<QString, QByteArray>;
// Writes the files under `folder`, making sub-folders; false when one cannot be written.
bool writeFiles(const QString &folder, const Files &files);

} // namespace EffectFileBytes
