#pragma once

#include "catalogue/EffectManager.h"

#include <QHash>
#include <QStringList>

// The real effect manager over a tiny catalogue (tests/fixtures/manager) whose effect-list file slots
// are scripted: each call is recorded as "save|read|clear|generation <generation> <file>", and each
// answers what the test set ("Ok" and generation 0 until then). Qt Quick tests register it as the
// "EffectManager" singleton to run the save check and the list-file functions without touching disk.
class ListFileEffectManager : public EffectManager
{
    Q_OBJECT
    Q_PROPERTY(QStringList listFileCalls READ listFileCalls NOTIFY listFileCallsChanged)

public:
    explicit ListFileEffectManager(QObject *parent = nullptr);

    QStringList listFileCalls() const { return m_calls; }

    // For tests: the answer of one kind of call ("save" or "read", for a file name or "" for any file),
    // the generation files declare, and a fresh record.
    Q_INVOKABLE void setListFileResult(const QString &kind, const QString &fileName, const QString &result);
    Q_INVOKABLE void setDeclaredGeneration(int generation);
    Q_INVOKABLE void resetListFiles();

signals:
    void listFileCallsChanged();

public slots:
    QString saveEffectListToFile(const QString &fileName, uchar generation);
    QString readEffectListFromFile(const QString &fileName, uchar generation);
    uchar effectListFileGeneration(const QString &fileName);
    void clearEffectList(uchar generation, EffectManager::Action effectAction);

private:
    QString answer(const QString &kind, const QString &fileName, uchar generation);

    QStringList m_calls;
    QHash<QString, QString> m_results;
    int m_declaredGeneration = 0;
};
