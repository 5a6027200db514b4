/*
 * Holds the record of one file and announces each real change of a field. The setters are
 * independent: a new byte size leaves the page count alone, so the creator sets both, for example
 * with pagesForBytes().
 */
#include "device/BaseFile.h"

int BaseFile::pagesForBytes(qint64 bytes)
{
    // Rounds up: 4090 bytes give 8179 / 4090 = 1 page, 4091 give 8180 / 4090 = 2.
    return bytes <= 0 ? 0 : int((bytes + pageDataSize - 1) / pageDataSize);
}

BaseFile::BaseFile(QObject *parent) : QObject(parent) {}

void BaseFile::setInDeviceFileName(const QString &inDeviceFileName)
{
    if (m_inDeviceFileName == inDeviceFileName)
        return;
    m_inDeviceFileName = inDeviceFileName;
    emit inDeviceFileNameChanged();
}

void BaseFile::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
}

void BaseFile::setByteSize(int byteSize)
{
    if (m_byteSize == byteSize)
        return;
    m_byteSize = byteSize;
    emit byteSizeChanged();
}

void BaseFile::setPageSize(int pageSize)
{
    if (m_pageSize == pageSize)
        return;
    m_pageSize = pageSize;
    emit pageSizeChanged();
}
