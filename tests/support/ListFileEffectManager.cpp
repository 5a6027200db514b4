/*
 * Replaces the effect-list file calls with a log and scripted answers, while the rest comes from
 * the base class over fixture catalogues. Saving, reading and clearing share one helper that logs
 * the call, signals the change and looks up the answer. The generation query logs by itself and
 * answers from its own field.
 */
#include "support/ListFileEffectManager.h"

namespace {
EffectManager::Catalogues fixtureCatalogues()
{
    const QString folder = QStringLiteral(KELVARA_FIXTURES_DIR "/manager/");
    EffectManager::Catalogues catalogues;
    catalogues.zdlEffects = folder + QStringLiteral("effects_zdl.json");
    catalogues.zdlDependencies = folder + QStringLiteral("dependencies_zdl.json");
    catalogues.zd2Effects = folder + QStringLiteral("effects_zd2.json");
    catalogues.zd2CommonFiles = folder + QStringLiteral("common_zd2.json");
    return catalogues;
}
} // namespace

ListFileEffectManager::ListFileEffectManager(QObject *parent) : EffectManager(fixtureCatalogues(), parent) {}

// An empty file name makes the key "save|", which answer() falls back to when the exact key is
// missing.
void ListFileEffectManager::setListFileResult(const QString &kind, const QString &fileName, const QString &result)
{
    m_results.insert(kind + QLatin1Char('|') + fileName, result);
}

void ListFileEffectManager::setDeclaredGeneration(int generation)
{
    m_declaredGeneration = generation;
}

void ListFileEffectManager::resetListFiles()
{
    m_calls.clear();
    m_results.clear();
    m_declaredGeneration = 0;
    emit listFileCallsChanged();
}

QString ListFileEffectManager::answer(const QString &kind, const QString &fileName, uchar generation)
{
    // The file name is filled in last, so a "%1" within it stays as it is. A clear has no file
    // name, and its entry ends in a space: "clear 1 ".
    m_calls.append(QStringLiteral("%1 %2 %3").arg(kind).arg(generation).arg(fileName));
    emit listFileCallsChanged();
    const QString exact = kind + QLatin1Char('|') + fileName;
    if (m_results.contains(exact))
        return m_results.value(exact);
    return m_results.value(kind + QLatin1Char('|'), QStringLiteral("Ok"));
}

QString ListFileEffectManager::saveEffectListToFile(const QString &fileName, uchar generation)
{
    return answer(QStringLiteral("save"), fileName, generation);
}

QString ListFileEffectManager::readEffectListFromFile(const QString &fileName, uchar generation)
{
    return answer(QStringLiteral("read"), fileName, generation);
}

uchar ListFileEffectManager::effectListFileGeneration(const QString &fileName)
{
    // The call is given no generation, so the log holds a fixed 0, not the value returned.
    m_calls.append(QStringLiteral("generation 0 %1").arg(fileName));
    emit listFileCallsChanged();
    return uchar(m_declaredGeneration);
}

void ListFileEffectManager::clearEffectList(uchar generation, EffectManager::Action effectAction)
{
    Q_UNUSED(effectAction)
    answer(QStringLiteral("clear"), QString(), generation);
}
