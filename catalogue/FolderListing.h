#pragma once

#include <QHash>
#include <QString>

// The file names of folders, each folder listed once: the folder readers look up several companions of
// every effect file in the same folders, and listing a large folder for each lookup would cost more
// than reading the effects. While a FolderListing is in scope (on its thread) companion lookups use it.
class FolderListing
{
public:
    FolderListing();
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    // The listing in scope on this thread, or null.
    static FolderListing *current();

    // The file (not a folder, not hidden) of `folder` named `name` letter case aside, the first in
    // ascending name order when several are; its name, or empty when there is none.
    QString find(const QString &folder, const QString &name);

private:
    // Per folder: the case-folded name -> the first file name of that spelling.
    QHash<QString, QHash<QString, QString>> m_folders;
    FolderListing *m_outer;
};
