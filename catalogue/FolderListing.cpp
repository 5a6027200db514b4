/*
 * Keeps a per-thread chain of cached folder listings: the newest object is the current one and
 * restores its predecessor when destroyed, so objects must end in reverse order of creation, on
 * their own thread.
 */
#include "catalogue/FolderListing.h"

#include <QDir>

namespace {
thread_local FolderListing *inScope = nullptr;
}

FolderListing::FolderListing() : m_outer(inScope)
{
    inScope = this;
}

FolderListing::~FolderListing()
{
    inScope = m_outer;
}

FolderListing *FolderListing::current()
{
    return inScope;
}

QString FolderListing::find(const QString &folder, const QString &name)
{
    auto it = m_folders.find(folder);
    if (it == m_folders.end()) {
        QHash<QString, QString> names;
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString key = file.toCaseFolded();
            // Names arrive sorted, so of A.png and a.png the shared key a.png keeps A.png.
            if (!names.contains(key))
                names.insert(key, file);
        }
        it = m_folders.insert(folder, names);
    }
    return it->value(name.toCaseFolded());
}
