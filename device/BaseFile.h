#pragma once

#include <QObject>
#include <QString>

// One file that goes into the pedal's flash file system: where its bytes come from (a ":/" resource
// path or a file of the user's folders), its name on the pedal, and its size in bytes and in pages.
// The creator supplies the page count; the record computes nothing.
class BaseFile : public QObject
{
    Q_OBJECT

public:
    // The pedal stores a file as a chain of 4096-byte pages, each with a 6-byte header.
    static constexpr int pageDataSize = 4090;
    // The pages a file of that many bytes takes in the pedal's file system: ceil(bytes / 4090).
    static int pagesForBytes(qint64 bytes);

    explicit BaseFile(QObject *parent = nullptr);

    QString inDeviceFileName() const { return m_inDeviceFileName; }
    QString fileName() const { return m_fileName; }
    int byteSize() const { return m_byteSize; }
    virtual int pageSize() const { return m_pageSize; }

    void setInDeviceFileName(const QString &inDeviceFileName);
    void setFileName(const QString &fileName);
    void setByteSize(int byteSize);
    void setPageSize(int pageSize);

signals:
    void inDeviceFileNameChanged();
    void fileNameChanged();
    void byteSizeChanged();
    void pageSizeChanged();

private:
    QString m_inDeviceFileName;
    QString m_fileName;
    int m_byteSize = 0;
    int m_pageSize = 0;
};
