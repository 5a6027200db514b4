// EffectsWriter: the pedal's whole flash file-system image FS.bin, built in memory for an update-mode
// write. The image is a header, a directory of 32-byte entries and the files as chains of 4096-byte
// pages; everything the directory says of a file is checked against the file itself before it goes in,
// and every limit of the layout is checked before the pedal is touched.
#include "jobs/EffectsWriter.h"

#include "app/Logger.h"
#include "catalogue/EffectFile.h"
#include "device/BaseFile.h"
#include "device/DeviceManager.h"
#include "jobs/EffectListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextCodec>
#include <QtEndian>

namespace {
// Stands in a page header where there is no neighbour: as the previous page of the first page and
// the next page of the last.
constexpr quint16 noPage = 0xFFFF;
// Places left in the first page after the three records of the service section that
// buildFlstSeqZdt writes; the division drops a partial record.
constexpr int flstZdtRecordsInPage =
    (EffectsWriter::fsPageDataBytes - 3 * EffectsWriter::flstZdtRecordBytes) /
    EffectsWriter::flstZdtRecordBytes;
// Offsets inside the effect file, counted before it is cut into pages. The group is one byte and
// the index four, so the second-generation index takes bytes 96 to 99.
constexpr int gen1GroupOffset = 60;
constexpr int gen1IndexOffset = 64;
constexpr int gen2GroupOffset = 95;
constexpr int gen2IndexOffset = 96;
constexpr quint32 gen1RenumberStart = 0xFB0001;

// A file with a set place in the image. Pages are counted from fsPagesBase, and page and byte
// counts must agree with the data written there.
struct FixedFile
{
    const char *name;
    int firstPage;
    int byteSize;
    int pages;
};
constexpr FixedFile flstZdtEntry{"FLST_SEQ.ZDT", 1, EffectsWriter::flstZdtBytes, 2};
// The entries follow each other without gaps: this list takes pages 1 to 3, the next file page 4
// and the equaliser file pages 5 to 10.
constexpr FixedFile flstZt2Entry{"FLST_SEQ.ZT2", 1, EffectListFile::listBytes, 3};
constexpr FixedFile guardEntry{"GUARDZDL.ZT2", 4, 1040, 1};
constexpr FixedFile bassEqEntry{"B_OUT_EQ.BDL", 5, 22739, 6};
constexpr FixedFile guitarEqEntry{"G_OUT_EQ.BDL", 5, 22837, 6};

uint pageAddress(int page)
{
    return EffectsWriter::fsPagesBase + uint(page) * uint(EffectsWriter::flashPageSize);
}

// Reverse of pageAddress for an address on a page boundary. The result is 16 bits wide, as page
// headers and directory entries store it.
quint16 pageIndex(uint address)
{
    return quint16((address - EffectsWriter::fsPagesBase) / uint(EffectsWriter::flashPageSize));
}

// Three little-endian 16-bit values: previous page, next page and the number of data bytes used in
// this page.
QByteArray pageHeader(quint16 previous, quint16 next, quint16 bytes)
{
    QByteArray header(EffectsWriter::fsPageHeaderBytes, '\0');
    qToLittleEndian<quint16>(previous, header.data());
    qToLittleEndian<quint16>(next, header.data() + 2);
    qToLittleEndian<quint16>(bytes, header.data() + 4);
    return header;
}

// Uses the codec of the PC's locale, so the bytes of a name outside ASCII depend on the system.
// fsNameError refuses names that do not survive the way there and back.
QByteArray encodedName(const QString &name)
{
    return QTextCodec::codecForLocale()->fromUnicode(name);
}

// Reads a file whose directory entry says `byteSize` bytes in `pages` pages; `shown` names it in texts.
QString readSizedFile(const QString &path, const QString &shown, int byteSize, int pages, QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EffectsWriter::tr("Cannot open file: %1").arg(shown);
    content = file.readAll();
    // readAll reports no failure itself and may return part of the data, so the file's error state
    // is asked.
    if (file.error() != QFileDevice::NoError)
        return EffectsWriter::tr("Cannot read file: %1 (%2)").arg(shown, file.errorString());
    // Both counts must match, because the addresses of all following files are computed from them.
    // One page more or less would shift every file after this one away from its directory entry.
    if (content.size() != byteSize || BaseFile::pagesForBytes(byteSize) != pages)
        return EffectsWriter::tr("File size mismatch: %1").arg(shown);
    return QStringLiteral("ok");
}

// Two upper-case digits with a leading zero: 5 gives 05.
QString hexByte(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

// The common selection for directory and data, always in row order, so that entries and files line
// up. The pointers lead into m_snapshot.rows and hold only while that list is unchanged.
QVector<const EffectsWriter::RowSnapshot *> EffectsWriter::imageRows() const
{
    QVector<const RowSnapshot *> rows;
    for (const RowSnapshot &row : m_snapshot.rows) {
        if (row.checked && row.available)
            rows.append(&row);
    }
    return rows;
}

// Unlike the builders, which return "ok", this returns an empty string when the name fits. The
// length is measured in encoded bytes, not characters, and a name the codec cannot restore exactly
// is refused.
QString EffectsWriter::fsNameError(const QString &name)
{
    const QByteArray bytes = encodedName(name);
    if (name.isEmpty() || bytes.size() > fsEntryNameBytes || bytes.contains('\0') ||
        QTextCodec::codecForLocale()->toUnicode(bytes) != name)
        return tr("File name %1 does not fit a directory entry of the file system (at most 12 bytes)")
            .arg(name);
    return QString();
}

// Builds one entry: first page, byte size and name; bytes not set here stay 0xFF. The start is
// stored as a page number, so fileAddress must lie on a page boundary.
QByteArray EffectsWriter::directoryEntry(uint fileAddress, int byteSize, const QString &name)
{
    QByteArray entry(fsEntryBytes, char(0xFF));
    qToLittleEndian<quint16>(pageIndex(fileAddress), entry.data());
    entry[2] = 0x01;
    // The size takes three bytes, lowest first: 22739 is 0x58D3 and is stored as D3 58 00.
    entry[4] = char(byteSize & 0xFF);
    entry[5] = char((byteSize >> 8) & 0xFF);
    entry[6] = char((byteSize >> 16) & 0xFF);
    entry[7] = 0x00;
    // leftJustified pads but does not shorten, so the name is cut first; a longer one would make
    // the entry grow and shift those after it.
    const QByteArray bytes = encodedName(name).left(fsEntryNameBytes);
    entry.replace(8, fsEntryNameBytes, bytes.leftJustified(fsEntryNameBytes, '\0'));
    return entry;
}

// Appends data as consecutive pages and moves fileAddress past them. A file of three pages from
// page 1 gets the links none/2, 1/3 and 2/none. The caller must keep fileAddress in step with the
// place where the image ends, as the links are computed from it alone.
QString EffectsWriter::chainPages(QByteArray &image, const QByteArray &data, uint &fileAddress)
{
    const int pages = BaseFile::pagesForBytes(data.size());
    for (int k = 0; k < pages; ++k) {
        const bool last = k == pages - 1;
        // Every page but the last is full; the last takes the remainder, and its header says how
        // much of the page is data.
        const int bytes = last ? data.size() - fsPageDataBytes * (pages - 1) : fsPageDataBytes;
        QByteArray page = pageHeader(k == 0 ? noPage : pageIndex(fileAddress - flashPageSize),
                                     last ? noPage : pageIndex(fileAddress + flashPageSize), quint16(bytes));
        page.append(data.constData() + k * fsPageDataBytes, bytes);
        // Fills the page up to its full size, so the next one starts on a page boundary.
        page.append(QByteArray(flashPageSize - page.size(), char(0xFF)));
        image.append(page);
        fileAddress += flashPageSize;
    }
    return QStringLiteral("ok");
}

// Reads a file that goes in unaltered and chains it. The size check comes before the first page is
// appended, so a file that does not match its entry adds nothing to the image.
QString EffectsWriter::loadPagedFile(QByteArray &image, const BaseFile *file, uint &fileAddress) const
{
    if (!file)
        return tr("Effect file not found");
    const QString stored = file->fileName();
    // A stored name that is neither a resource path nor absolute is looked up among the Qt
    // resources.
    const QString path = stored.startsWith(QStringLiteral(":/")) || QFileInfo(stored).isAbsolute()
                             ? stored
                             : QStringLiteral(":/") + stored;
    QByteArray content;
    const QString result = readSizedFile(path, stored, file->byteSize(), file->pageSize(), content);
    if (result != QLatin1String("ok"))
        return result;
    return chainPages(image, content, fileAddress);
}

// Reads an effect, sets its group and index in the copy in memory, then chains it into the image.
// The file on disk is not altered, and neither change affects the length, so the directory entry
// still holds.
QString EffectsWriter::loadPagedEffectFile(QByteArray &image, const RowSnapshot &row, uint &fileAddress,
                                           quint32 effectIndex) const
{
    const EffectFile *file = row.file;
    const bool firstGeneration = m_snapshot.deviceGeneration == 1;
    quint8 group = 0;
    QString result = resolveEffectGroup(firstGeneration ? 1 : 2, file, group);
    if (result != QLatin1String("ok"))
        return result;
    // The same choice of variant as in appendEffectEntries; a different one here would give a size
    // and page count other than the directory has.
    const ShrinkedFile variant = file->sourceFile(m_snapshot.writeShrinkedEffects);
    QByteArray content;
    result = readSizedFile(resourcePath(variant.fileName, row.isFromResource), variant.fileName,
                           variant.byteSize, variant.pageSize, content);
    if (result != QLatin1String("ok"))
        return result;

    const int groupOffset = firstGeneration ? gen1GroupOffset : gen2GroupOffset;
    const int indexOffset = firstGeneration ? gen1IndexOffset : gen2IndexOffset;
    // The index is the last field touched, so this bound covers the group byte too: at least 68
    // bytes for the first generation, 100 for the second.
    if (content.size() < indexOffset + 4)
        return tr("File size mismatch: %1").arg(variant.fileName);
    const quint8 oldGroup = quint8(content.at(groupOffset));
    if (oldGroup != group) {
        content[groupOffset] = char(group);
        log(QStringLiteral("Type replaced: ") + file->name() + QStringLiteral(", ") +
            file->inDeviceFileName() + QStringLiteral(", 0x") + hexByte(oldGroup) + QStringLiteral(" -> 0x") +
            hexByte(group));
    }
    // The index may differ from the catalogue's after renumbering, or when a resource file has one
    // of its own for this device. Bytes in the file must then match the index in the effect list.
    if (effectIndex != file->effectIndex()) {
        qToLittleEndian<quint32>(effectIndex, content.data() + indexOffset);
        log(QStringLiteral("Effect index replaced: ") + file->inDeviceFileName() + QStringLiteral(", ") +
            hexIndex(file->effectIndex()) + QStringLiteral(" -> ") + hexIndex(effectIndex));
    }
    // Remembers where this effect begins, since chainPages only appends and the first page is
    // needed again below.
    const int start = image.size();
    chainPages(image, content, fileAddress);
    if (!firstGeneration && (m_snapshot.replace0xCIndexZd2 || row.isFromResource)) {
        // The remap works on the first page as it lies in the image.
        QByteArray firstPage = image.mid(start, flashPageSize);
        remapZd2Type(firstPage, group);
        image.replace(start, firstPage.size(), firstPage);
    }
    return QStringLiteral("ok");
}

// Overwrites the first ten bytes, so image must already have at least that length. Only byte 6
// differs between the generations; the page size is stored low byte first, 4096 as 00 10.
void EffectsWriter::writeFsHeader(QByteArray &image, bool firstGeneration) const
{
    static const char fixed[] = {char(0x55), char(0xAA), 0x00, 0x01, 0x04, 0x00};
    image.replace(0, 6, fixed, 6);
    image[6] = firstGeneration ? char(0xC8) : char(0xFF);
    image[7] = 0x00;
    qToLittleEndian<quint16>(quint16(m_snapshot.fsPageSize), image.data() + 8);
}

// Adds one entry per file and advances fileAddress by whole pages: a file of two pages at page 3
// puts the next one at page 5. The data writers must take the files in the same order.
QString EffectsWriter::appendDirectoryEntries(QByteArray &directory, const QVector<const BaseFile *> &files,
                                              uint &fileAddress) const
{
    for (const BaseFile *file : files) {
        if (!file)
            return tr("Effect file not found");
        const QString error = fsNameError(file->inDeviceFileName());
        if (!error.isEmpty())
            return error;
        directory.append(directoryEntry(fileAddress, file->byteSize(), file->inDeviceFileName()));
        fileAddress += uint(file->pageSize()) * uint(flashPageSize);
    }
    return QStringLiteral("ok");
}

// Does for the chosen effects what appendDirectoryEntries does for other files, but takes size and
// pages from the variant that will be written. A row without a file ends the build here, before
// its data would be read.
QString EffectsWriter::appendEffectEntries(QByteArray &directory, uint &fileAddress) const
{
    for (const RowSnapshot *row : imageRows()) {
        if (!row->file)
            return tr("Effect file not found");
        const QString name = row->file->inDeviceFileName();
        const QString error = fsNameError(name);
        if (!error.isEmpty())
            return error;
        const ShrinkedFile variant = row->file->sourceFile(m_snapshot.writeShrinkedEffects);
        directory.append(directoryEntry(fileAddress, variant.byteSize, name));
        fileAddress += uint(variant.pageSize) * uint(flashPageSize);
    }
    return QStringLiteral("ok");
}

// Writes the marker, the fixed files, then drum samples, dependency files and effects. The data
// writers follow this same order; changing it in one place only would make entries point at other
// files' pages.
QString EffectsWriter::buildFsDirectory(QByteArray &directory, bool firstGeneration) const
{
    static const char gen1Marker[] = {0x01,       char(0xA5), 0x02,       0x00,
                                      char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    static const char gen2Marker[] = {0x01,       char(0xA5), 0x03,       0x00,
                                      char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    directory = QByteArray(firstGeneration ? gen1Marker : gen2Marker, 8);
    QVector<FixedFile> fixed{firstGeneration ? flstZdtEntry : flstZt2Entry};
    // Only these models have the two further fixed files, and the equaliser file depends on
    // whether it is a bass model.
    if (!firstGeneration && DeviceManager::isFourDevice(m_snapshot.device)) {
        const bool bass =
            m_snapshot.device == DeviceManager::B1_Four || m_snapshot.device == DeviceManager::B1X_Four;
        fixed << guardEntry << (bass ? bassEqEntry : guitarEqEntry);
    }
    int fixedEnd = 1;
    for (const FixedFile &file : fixed) {
        directory.append(
            directoryEntry(pageAddress(file.firstPage), file.byteSize, QLatin1String(file.name)));
        // After the loop this is the first free page: 3 for the first generation, 4 for the
        // second, 11 with the two further files.
        fixedEnd = file.firstPage + file.pages;
    }
    // The fixed files end where the model's other files begin, or the directory would not match the data.
    if (pageAddress(fixedEnd) != m_snapshot.filesStart)
        return tr("The file system layout of %1 is unknown").arg(m_snapshot.deviceName);
    uint fileAddress = m_snapshot.filesStart;
    QString result = appendDirectoryEntries(directory, m_snapshot.drumSamples, fileAddress);
    if (result == QLatin1String("ok"))
        result = appendDirectoryEntries(directory, m_snapshot.dependencyFiles, fileAddress);
    if (result == QLatin1String("ok"))
        result = appendEffectEntries(directory, fileAddress);
    if (result != QLatin1String("ok"))
        return result;
    // Checked before the directory is placed, because a longer one would run into what follows it.
    // The counts in the text leave out the 8-byte marker and include the fixed files: 328 bytes
    // are 10 entries.
    if (directory.size() > fsDirectoryBytes)
        return tr("Too many files for the file system directory: %1 (at most %2)")
            .arg((directory.size() - 8) / fsEntryBytes)
            .arg((fsDirectoryBytes - 8) / fsEntryBytes);
    return QStringLiteral("ok");
}

// --- first generation -----------------------------------------------------------------------------------

QString EffectsWriter::buildFsImageGen1(QByteArray &image) const
{
    // The first file page must lie right behind the metadata pages, since writeFsDataGen1 appends
    // to the image while counting addresses from filesStart.
    if (m_snapshot.metadataPages * uint(flashPageSize) != m_snapshot.filesStart)
        return tr("The file system layout of %1 is unknown").arg(m_snapshot.deviceName);
    // Allocates all metadata pages at once. The steps below overwrite parts of them at set
    // offsets, and each replaces as many bytes as it writes, so the length stays the same.
    image = QByteArray(int(m_snapshot.metadataPages) * flashPageSize, char(0xFF));
    writeFsHeader(image, true);
    QByteArray directory;
    QString result = buildFsDirectory(directory, true);
    if (result != QLatin1String("ok"))
        return result;
    image.replace(fsDirectoryOffset, directory.size(), directory);
    result = buildFlstSeqZdt(image);
    if (result != QLatin1String("ok"))
        return result;
    // Second page of the effect list: linked back to page 1, with no next page. Its data is all
    // zero, because every record fits in the first page.
    QByteArray tail = pageHeader(1, noPage, flstZdtBytes - fsPageDataBytes);
    tail.append(QByteArray(flstZdtBytes - fsPageDataBytes, '\0'));
    image.replace(flstZdtTailOffset, tail.size(), tail);
    return writeFsDataGen1(image);
}

// Gathers the effect names by group, checks that they fit, and then writes the list's first page
// into the image. The records here hold only names, so no effect index is needed yet.
QString EffectsWriter::buildFlstSeqZdt(QByteArray &image) const
{
    QMap<int, QByteArray> groups;
    int records = 0;
    for (const RowSnapshot *row : imageRows()) {
        quint8 group = 0;
        const QString result = resolveEffectGroup(1, row->file, group);
        if (result != QLatin1String("ok"))
            return result;
        const QString name = row->file->inDeviceFileName();
        const QString error = fsNameError(name);
        if (!error.isEmpty())
            return error;
        groups[group].append(encodedName(name).leftJustified(flstZdtRecordBytes, '\0'));
        ++records;
    }
    // Every record lies in the file's first page: 311 after the service section, group markers included.
    const int needed = records + 2 * groups.size();
    if (needed > flstZdtRecordsInPage)
        return tr("FLST_SEQ.ZDT size exceeded: %1 records for %2 places")
            .arg(needed)
            .arg(flstZdtRecordsInPage);
    // The marker text takes bytes 0 to 2 and the group byte 4; the other bytes stay zero.
    const auto marker = [](const char *text, quint8 group) {
        QByteArray record(flstZdtRecordBytes, '\0');
        record.replace(0, 3, text, 3);
        record[4] = char(group);
        return record;
    };
    QByteArray page = pageHeader(noPage, 2, fsPageDataBytes);
    // The service section: group 0 with one zeroed record between its markers. These are the three
    // records that flstZdtRecordsInPage leaves out.
    page.append(marker(">>>", 0));
    page.append(QByteArray(flstZdtRecordBytes, '\0'));
    page.append(marker("<<<", 0));
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        page.append(marker(">>>", quint8(group.key())));
        page.append(group.value());
        page.append(marker("<<<", quint8(group.key())));
    }
    // Filled with zero bytes, not 0xFF as in chainPages, because the header counts the whole page
    // as data.
    page.append(QByteArray(flashPageSize - page.size(), '\0'));
    image.replace(flstZdtOffset, page.size(), page);
    return QStringLiteral("ok");
}

// Appends the files in the order of the directory, which buildFsDirectory has already built from
// the same lists. On an error the image is left half filled and the caller must not use it.
QString EffectsWriter::writeFsDataGen1(QByteArray &image) const
{
    uint fileAddress = m_snapshot.filesStart;
    for (const QVector<const BaseFile *> *files : {&m_snapshot.drumSamples, &m_snapshot.dependencyFiles}) {
        for (const BaseFile *file : *files) {
            const QString result = loadPagedFile(image, file, fileAddress);
            if (result != QLatin1String("ok"))
                return result;
        }
    }
    QHash<quint32, QString> paths;
    quint32 nextIndex = gen1RenumberStart;
    for (const RowSnapshot *row : imageRows()) {
        // Can be used without a test: buildFsDirectory ran earlier and returns an error for a
        // chosen row without a file.
        const EffectFile *file = row->file;
        quint32 index =
            row->isFromResource ? file->effectIndexForDevice(m_snapshot.device) : file->effectIndex();
        if (paths.contains(index)) {
            // Without the renumbering option a repeated index stops the build, and the text names
            // both files.
            if (!m_snapshot.changeEffectIndexOnRepeat)
                return tr("Effect file %1 has a duplicate effect index: %2\n\nCurrent file: %3\n\nPrevious "
                          "file: %4")
                    .arg(file->inDeviceFileName(), hexIndex(index), file->fileName(), paths.value(index));
            index = nextIndex++;
        }
        paths.insert(index, file->fileName());
        const QString result = loadPagedEffectFile(image, *row, fileAddress, index);
        if (result != QLatin1String("ok"))
            return result;
    }
    return QStringLiteral("ok");
}

// --- second generation ----------------------------------------------------------------------------------

QString EffectsWriter::buildFsImageGen2(QByteArray &image) const
{
    QByteArray header(fsHeaderBytes, char(0xFF));
    writeFsHeader(header, false);
    QByteArray directory;
    QString result = buildFsDirectory(directory, false);
    if (result != QLatin1String("ok"))
        return result;
    // Padded to its full size so that the data behind it starts at the same place however many
    // entries there are.
    directory.append(QByteArray(fsDirectoryBytes - directory.size(), char(0xFF)));
    QByteArray data;
    result = buildFsDataGen2(data);
    if (result != QLatin1String("ok"))
        return result;
    image = header + directory + data;
    return QStringLiteral("ok");
}

// Builds the effect list first, because that settles the index of each effect, and then writes the
// same index into the effect's file. List and files would disagree if either chose its own.
QString EffectsWriter::buildFsDataGen2(QByteArray &data) const
{
    QHash<int, quint32> rowEffectIndex;
    QByteArray flst;
    QString result = buildFlstSeqZt2(flst, rowEffectIndex);
    if (result != QLatin1String("ok"))
        return result;
    // Page 1, the first page given in flstZt2Entry; from here each chained file moves the address
    // on.
    uint fileAddress = fsPagesBase + flashPageSize;
    chainPages(data, flst, fileAddress);
    if (DeviceManager::isFourDevice(m_snapshot.device)) {
        const bool bass =
            m_snapshot.device == DeviceManager::B1_Four || m_snapshot.device == DeviceManager::B1X_Four;
        // The order guard file, then equaliser file is that of the directory, where their first
        // pages are set to 4 and 5.
        for (const FixedFile &fixed : {guardEntry, bass ? bassEqEntry : guitarEqEntry}) {
            const BaseFile *common = m_snapshot.commonFiles.value(QLatin1String(fixed.name));
            if (!common)
                return tr("Common file %1 not found").arg(QLatin1String(fixed.name));
            // Its directory entry is fixed: the file must be exactly what the entry says.
            if (common->byteSize() != fixed.byteSize)
                return tr("File size mismatch: %1").arg(common->fileName());
            result = loadPagedFile(data, common, fileAddress);
            if (result != QLatin1String("ok"))
                return result;
        }
    }
    for (const QVector<const BaseFile *> *files : {&m_snapshot.drumSamples, &m_snapshot.dependencyFiles}) {
        for (const BaseFile *file : *files) {
            result = loadPagedFile(data, file, fileAddress);
            if (result != QLatin1String("ok"))
                return result;
        }
    }
    for (const RowSnapshot *row : imageRows()) {
        // The default of 0 is not reached: buildFlstSeqZt2 uses the same selection of rows and
        // stores an index for each of them before it succeeds.
        result = loadPagedEffectFile(data, *row, fileAddress, rowEffectIndex.value(row->row, 0));
        if (result != QLatin1String("ok"))
            return result;
    }
    return QStringLiteral("ok");
}
