/*
 * Assembles a 32-bit ELF image from queued sections and symbols. addSection() and addSymbol() only
 * store their input; build() appends the section data and tables, notes their offsets, and then
 * fills in the headers that point to them. The position getters answer from the offsets of the
 * last build(), so a section added later makes them stale until build() runs again.
 */
#include "support/ElfBuilder.h"

ElfBuilder::ElfBuilder(bool bigEndian, quint32 symbolTableType)
    : m_bigEndian(bigEndian), m_symbolTableType(symbolTableType)
{
}

int ElfBuilder::addSection(const QByteArray &name, quint32 type, quint32 address, const QByteArray &data,
                           quint32 noBitsSize)
{
    m_sections.append({name, type, address, data, noBitsSize});
    // The size after the append is a 1-based index, because header 0 is the null section. The
    // first section added gets 1.
    return m_sections.size();
}

void ElfBuilder::addSymbol(const QByteArray &name, quint32 value, quint32 size, quint16 section)
{
    m_symbols.append({name, value, size, section});
}

void ElfBuilder::put16(QByteArray *image, quint32 position, quint16 value) const
{
    const char hi = char(value >> 8), lo = char(value & 0xFF);
    (*image)[int(position)] = m_bigEndian ? hi : lo;
    (*image)[int(position + 1)] = m_bigEndian ? lo : hi;
}

void ElfBuilder::put32(QByteArray *image, quint32 position, quint32 value) const
{
    // Places the high half first for big-endian and second for little-endian, and put16() orders
    // the bytes within each half: 0x11223344 becomes 11 22 33 44 or 44 33 22 11.
    put16(image, m_bigEndian ? position : position + 2, quint16(value >> 16));
    put16(image, m_bigEndian ? position + 2 : position, quint16(value & 0xFFFF));
}

QByteArray ElfBuilder::build()
{
    // Reserves the ELF header, which is filled last because it needs the position of the section
    // headers.
    QByteArray image(52, '\0');
    const auto align = [&image] {
        while (image.size() % 4)
            image.append('\0');
    };
    // Without this, a second build() would append to the old offsets and sectionData() would
    // return stale ones.
    m_dataOffsets.clear();
    for (const Section &s : qAsConst(m_sections)) {
        align();
        m_dataOffsets.append(quint32(image.size()));
        image.append(s.data);
    }

    // Offset 0 of a string table is the empty name, and entry 0 of a symbol table is the null
    // symbol. That is why symbol() adds one to its number.
    QByteArray strings(1, '\0');
    QByteArray symbols(16, '\0');
    for (const Symbol &symbol : qAsConst(m_symbols)) {
        QByteArray entry(16, '\0');
        // Taken before the append, so it points at the name's first byte: if the first name is
        // "icon", it sits at 1 and the next at 6.
        const quint32 name = quint32(strings.size());
        strings.append(symbol.name + '\0');
        put32(&entry, 0, name);
        put32(&entry, 4, symbol.value);
        put32(&entry, 8, symbol.size);
        // Global binding in the high four bits, data object type in the low four.
        entry[12] = char(0x11);
        put16(&entry, 14, symbol.section);
        symbols.append(entry);
    }
    const QByteArray symbolTableName = m_symbolTableType == dynSym ? ".dynsym" : ".symtab";
    const QByteArray stringTableName = m_symbolTableType == dynSym ? ".dynstr" : ".strtab";
    QByteArray names(1, '\0');
    QVector<quint32> nameOffsets;
    const auto addName = [&](const QByteArray &name) {
        nameOffsets.append(quint32(names.size()));
        names.append(name + '\0');
    };
    // The names go in header order, the added sections first and then the three tables, so
    // nameOffsets can be indexed by header number minus one.
    for (const Section &s : qAsConst(m_sections))
        addName(s.name);
    addName(symbolTableName);
    addName(stringTableName);
    addName(".shstrtab");

    align();
    m_symbolTable = quint32(image.size());
    image.append(symbols);
    const quint32 stringTable = quint32(image.size());
    image.append(strings);
    const quint32 nameTable = quint32(image.size());
    image.append(names);
    align();
    m_sectionHeaders = quint32(image.size());
    // Appended in the same order as the table indices, so sectionData() also works for the three
    // tables.
    m_dataOffsets += {m_symbolTable, stringTable, nameTable};
    m_tableSizes = {quint32(symbols.size()), quint32(strings.size()), quint32(names.size())};
    // The four extra headers are the null section and the three tables. Two added sections make 6
    // headers, or 240 bytes.
    const int count = m_sections.size() + 4;
    image.append(QByteArray(40 * count, '\0'));

    const auto header = [&](int index, quint32 name, quint32 type, quint32 address, quint32 offset,
                            quint32 size, quint32 link, quint32 entrySize) {
        // Relies on m_sectionHeaders being set above. Fields not written here, such as flags and
        // alignment, stay zero.
        const quint32 h = sectionHeader(index);
        put32(&image, h, name);
        put32(&image, h + 4, type);
        put32(&image, h + 12, address);
        put32(&image, h + 16, offset);
        put32(&image, h + 20, size);
        put32(&image, h + 24, link);
        put32(&image, h + 36, entrySize);
    };
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections.at(i);
        // A NOBITS section declares a size without holding bytes, so its size comes from
        // noBitsSize and not from the data.
        header(i + 1, nameOffsets.at(i), s.type, s.address, m_dataOffsets.at(i),
               s.type == noBits ? s.noBitsSize : quint32(s.data.size()), 0, 0);
    }
    const int k = m_sections.size();
    // The link names the string table that holds the symbol names. With two added sections, the
    // symbols are header 3, their strings 4 and the section names 5.
    header(k + 1, nameOffsets.at(k), m_symbolTableType, 0, m_symbolTable, quint32(symbols.size()),
           quint32(k + 2), 16);
    header(k + 2, nameOffsets.at(k + 1), 3, 0, stringTable, quint32(strings.size()), 0, 0);
    header(k + 3, nameOffsets.at(k + 2), 3, 0, nameTable, quint32(names.size()), 0, 0);

    image.replace(0, 4, QByteArray("\x7f" "ELF", 4));
    image[4] = 1;
    image[5] = char(m_bigEndian ? 2 : 1);
    image[6] = 1;
    put16(&image, 16, 3);
    put32(&image, 32, m_sectionHeaders);
    put16(&image, 40, 52);
    put16(&image, 46, 40);
    put16(&image, 48, quint16(count));
    // Tells a reader which header describes the section names; without it no section could be
    // found by name.
    put16(&image, 50, quint16(k + 3));
    return image;
}
