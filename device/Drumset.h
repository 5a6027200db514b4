#pragma once

#include <QVector>

class BaseFile;

// One drum set of the drum catalogue: its pages and file count as the catalogue states them, and its
// sample files in catalogue order. DrumManager owns the set and its samples.
class Drumset
{
public:
    int pageSize() const { return m_pageSize; }
    int fileCount() const { return m_fileCount; }
    QVector<BaseFile *> &sampleFiles() { return m_sampleFiles; }
    const QVector<BaseFile *> &sampleFiles() const { return m_sampleFiles; }

    void setPageSize(int pageSize);
    void setFileCount(int fileCount);

private:
    int m_pageSize = 0;
    int m_fileCount = 0;
    QVector<BaseFile *> m_sampleFiles;
};
