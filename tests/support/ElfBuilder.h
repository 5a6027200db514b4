#pragma once

#include <QByteArray>
#include <QVector>

// Builds small 32-bit ELF images for the icon reader tests: sections of given bytes, one symbol table
// (.dynsym or .symtab) with its string table, and the section-name table, in either byte order. The
// layout is the ELF header, the sections' bytes, the tables, then the section headers; the positions
// of every header and table are known after build() so a test can corrupt one field.
class ElfBuilder
{
public:
    static constexpr quint32 progBits = 1;
    static constexpr quint32 symTab = 2;
    static constexpr quint32 dynSym = 11;
    static constexpr quint32 noBits = 8;

    explicit ElfBuilder(bool bigEndian = false, quint32 symbolTableType = dynSym);

    // A section of these bytes (none for NOBITS, which takes `size`); returns its index.
    int addSection(const QByteArray &name, quint32 type, quint32 address, const QByteArray &data,
                   quint32 noBitsSize = 0);
    void addSymbol(const QByteArray &name, quint32 value, quint32 size, quint16 section);
    QByteArray build();

    // Positions in the built image (relative to its start).
    quint32 sectionHeader(int index) const { return m_sectionHeaders + 40 * quint32(index); }
    int symbolTableIndex() const { return m_sections.size() + 1; }
    int stringTableIndex() const { return m_sections.size() + 2; }
    int nameTableIndex() const { return m_sections.size() + 3; }
    quint32 symbol(int number) const { return m_symbolTable + 16 * quint32(number + 1); }
    quint32 sectionData(int index) const { return m_dataOffsets.value(index - 1); }
    quint32 tableSize(int index) const { return m_tableSizes.value(index - symbolTableIndex()); }

    // Field writers in the image's byte order.
    void put16(QByteArray *image, quint32 position, quint16 value) const;
    void put32(QByteArray *image, quint32 position, quint32 value) const;

private:
    struct Section
    {
        QByteArray name;
        quint32 type;
        quint32 address;
        QByteArray data;
        quint32 noBitsSize;
    };
    struct Symbol
    {
        QByteArray name;
        quint32 value;
        quint32 size;
        quint16 section;
    };

    bool m_bigEndian;
    quint32 m_symbolTableType;
    QVector<Section> m_sections;
    QVector<Symbol> m_symbols;
    QVector<quint32> m_dataOffsets;
    quint32 m_sectionHeaders = 0;
    quint32 m_symbolTable = 0;
    QVector<quint32> m_tableSizes;
};
