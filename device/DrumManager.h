#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Drumset;

// The drum sets of the built-in drum catalogue, by set name; owns the sets and their sample records.
// Read only after construction, so any thread may look a set up.
class DrumManager : public QObject
{
    Q_OBJECT

public:
    static DrumManager *instance();
    // Reads the catalogue at cataloguePath; the program uses the one instance() builds over the
    // built-in catalogue, tests build their own over a fixture.
    explicit DrumManager(const QString &cataloguePath, QObject *parent = nullptr);
    ~DrumManager() override;

    // The set of that name (exact, case-sensitive), or null when the catalogue has none.
    Drumset *drumset(const QString &drumsetName) const;
    // The set's pages and file count as the catalogue states them; 0 for a name it lacks.
    Q_INVOKABLE quint32 drumsetPageSize(const QString &drumsetName) const;
    Q_INVOKABLE quint32 drumsetFileCount(const QString &drumsetName) const;

private:
    void readDrums(const QString &path);

    QHash<QString, Drumset *> m_drumsets;
};
