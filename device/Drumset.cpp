/*
 * Keeps two plain numbers as given; negative values are stored unchanged.
 */
#include "device/Drumset.h"

void Drumset::setPageSize(int pageSize)
{
    if (m_pageSize != pageSize)
        m_pageSize = pageSize;
}

void Drumset::setFileCount(int fileCount)
{
    if (m_fileCount != fileCount)
        m_fileCount = fileCount;
}
