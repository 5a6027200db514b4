#include "jobs/ThreadManager.h"

#include <QStringList>

// The raw file-system console: one Experimental worker whose thread lives from the open call to the close
// call and holds the pedal meanwhile.

namespace {
QVariantMap presetMap(const QVariantMap &entries, const QString &result)
{
    QVariantMap map{{QStringLiteral("result"), result}, {QStringLiteral("message"), QString()}};
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        map.insert(entry.key(), entry.value());
    return map;
}
} // namespace

QString ThreadManager::checkExperimental() const
{
    if (!m_experimental)
        return QStringLiteral("experimental is nullptr");
    if (!m_experimentalThread)
        return QStringLiteral("m_experimentalThread is nullptr");
    return m_experimentalThread->isRunning() ? QStringLiteral("ok")
                                             : QStringLiteral("m_experimentalThread is not running");
}

QString ThreadManager::openMidiPortExperimental()
{
    if (!m_experimental && isJobRunning())
        return busyText();
    return notAvailableText();
}

QString ThreadManager::closeMidiPortExperimental()
{
    return checkExperimental();
}

QVariantMap ThreadManager::getFsPageSizeExperimental()
{
    return presetMap({{QStringLiteral("fsPageSize"), -1}, {QStringLiteral("freePageSize"), -1}},
                     checkExperimental());
}

QVariantMap ThreadManager::getFileListExperimental()
{
    return presetMap({{QStringLiteral("fileList"), QStringList()},
                      {QStringLiteral("byteSizeList"), QStringList()},
                      {QStringLiteral("pageSizeList"), QStringList()}},
                     checkExperimental());
}

QVariantMap ThreadManager::getFileInfoExperimental(QString fileName)
{
    Q_UNUSED(fileName)
    return presetMap({{QStringLiteral("fileExist"), false},
                      {QStringLiteral("byteSize"), -1},
                      {QStringLiteral("pageSize"), -1}},
                     checkExperimental());
}

QString ThreadManager::downloadFileExperimental(QString fileName, QString folder)
{
    Q_UNUSED(fileName)
    Q_UNUSED(folder)
    return checkExperimental();
}

QString ThreadManager::uploadFileExperimental(QString fileName)
{
    Q_UNUSED(fileName)
    return checkExperimental();
}

QString ThreadManager::deleteFileExperimental(QString fileName)
{
    Q_UNUSED(fileName)
    return checkExperimental();
}
