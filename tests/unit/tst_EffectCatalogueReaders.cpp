// The readers of the built-in catalogues, case by case: each folder of tests/fixtures/catalogue holds a
// catalogue and expected.json, the records and row tables the reader must make of it. Only the keys
// that expected.json names are compared, but lists are compared whole (an extra entry fails).
#include "support/LogTail.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The macro has to expand to a string literal, because it is joined to the text after it at
// compile time.
const QString fixtures = QStringLiteral(KELVARA_FIXTURES_DIR "/catalogue/");

QJsonValue shrinkedOf(const EffectFile *file)
{
    // Null lets expected.json demand that there is no such file by writing null; leaving the key
    // out skips the check.
    if (!file->hasShrinkedFile())
        return QJsonValue::Null;
    const ShrinkedFile shrinked = file->sourceFile(true);
    return QJsonObject{
        {"fileName", shrinked.fileName}, {"byteSize", shrinked.byteSize}, {"pageSize", shrinked.pageSize}};
}

QJsonArray supportedDevicesOf(const EffectFile *file)
{
    QList<uint> models = file->supportedDevices().keys();
    // Sorted by model number, because mismatch() compares lists by position and the expected order
    // must not depend on the container.
    std::sort(models.begin(), models.end());
    QJsonArray entries;
    for (uint model : models) {
        const SupportedDevice entry = file->supportedDevices().value(model);
        entries.append(QJsonObject{{"model", int(model)},
                                   {"priority", entry.priority},
                                   {"useAlternativeIndex", entry.useAlternativeIndex},
                                   {"typeInDeviceOverride", entry.typeInDeviceOverride}});
    }
    return entries;
}

QJsonObject dumpFile(const EffectFile *file)
{
    // These keys are the vocabulary of expected.json: renaming one here makes the cases that use
    // it fail as "missing". The indexes are stored as double, which holds a 32-bit value exactly
    // even where it exceeds an int. The page size names BaseFile explicitly, so a pageSize
    // declared in EffectFile is not used instead.
    return {
        {"name", file->name()},
        {"typeInDevice", file->typeInDevice()},
        {"inDeviceFileName", file->inDeviceFileName()},
        {"effectIndex", double(file->effectIndex())},
        {"effectIndexHex", file->effectIndexHex()},
        {"alternativeEffectIndex", double(file->alternativeEffectIndex())},
        {"alternativeEffectIndexHex", file->alternativeEffectIndexHex()},
        {"fileName", file->fileName()},
        {"iconFile", file->iconFile()},
        {"version", file->version()},
        {"byteSize", file->byteSize()},
        {"pageSize", file->BaseFile::pageSize()},
        {"shrinkedFile", shrinkedOf(file)},
        {"singleZicFile", file->singleZicFile()},
        {"singleZicFileByteSize", file->singleZicFileByteSize()},
        {"singleZicFilePageSize", file->singleZicFilePageSize()},
        {"singleZicIconFile", file->singleZicIconFile()},
        {"dualZicFile", file->dualZicFile()},
        {"dualZicFileByteSize", file->dualZicFileByteSize()},
        {"dualZicFilePageSize", file->dualZicFilePageSize()},
        {"dualZicIconFile", file->dualZicIconFile()},
        {"needZir", file->needZir()},
        {"zirFile", file->zirFile()},
        {"zirFileByteSize", file->zirFileByteSize()},
        {"zirFilePageSize", file->zirFilePageSize()},
        {"dependencies", QJsonArray::fromStringList(QStringList(file->dependencies().toList()))},
        {"supportedDevices", supportedDevicesOf(file)},
        {"specialDescriptionEng", file->specialDescriptionEng()},
        {"specialDescriptionRus", file->specialDescriptionRus()},
    };
}

QJsonObject dumpEffect(const Effect *effect)
{
    // The files keep the order the effect gives them, so a change of that order shows up as a
    // mismatch.
    QJsonArray files;
    for (const EffectFile *file : effect->effectFiles())
        files.append(dumpFile(file));
    return {
        {"names", QJsonArray::fromStringList(effect->names())},
        {"type", effect->type()},
        {"descriptionEng", effect->descriptionEng()},
        {"descriptionRus", effect->descriptionRus()},
        {"defaultDescriptionEng", effect->defaultDescriptionEng()},
        {"defaultDescriptionRus", effect->defaultDescriptionRus()},
        {"devicesContain", QJsonArray::fromStringList(effect->devicesContain())},
        {"isFromResource", effect->isFromResource()},
        {"available", effect->available()},
        {"checked", effect->checked()},
        {"locked", effect->locked()},
        {"currentEffectFileNumber", effect->currentEffectFileNumber()},
        {"files", files},
    };
}

QJsonObject dumpBaseFile(const BaseFile *file)
{
    QJsonObject dump{{"inDeviceFileName", file->inDeviceFileName()},
                     {"fileName", file->fileName()},
                     {"byteSize", file->byteSize()},
                     {"pageSize", file->pageSize()}};
    // The cast yields null for a plain common file, whose dump then lacks the key; a case that
    // expects usesCounter there fails as "missing".
    if (const auto *dependency = qobject_cast<const EffectDependencyFile *>(file))
        dump.insert("usesCounter", dependency->usesCounter());
    return dump;
}

// Turns a hash into a list of [key, value] pairs in key order, since JSON object keys must be text
// and a hash has no fixed order. With "B" at 1 and "A" at 0 the result is [["A",0],["B",1]].
// Because lists are compared whole, an additional hash entry fails the case.
template <typename Key> QJsonArray sortedPairs(const QHash<Key, int> &hash)
{
    QList<Key> keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    QJsonArray pairs;
    for (const Key &key : keys)
        pairs.append(QJsonArray{QJsonValue::fromVariant(key), hash.value(key)});
    return pairs;
}

// Where `actual` differs from `expected`: objects by the expected keys, lists whole; empty when equal.
QString mismatch(const QJsonValue &expected, const QJsonValue &actual, const QString &path)
{
    // Walks the expected keys and returns at the first difference found. The path grows on the way
    // down, so a message can begin with "catalogue.rows[2].files[0].name". Keys that exist just in
    // `actual` are ignored.
    if (expected.isObject() && actual.isObject()) {
        const QJsonObject want = expected.toObject();
        const QJsonObject have = actual.toObject();
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            if (!have.contains(it.key()))
                return path + QLatin1Char('.') + it.key() + QStringLiteral(": missing");
            const QString inner =
                mismatch(it.value(), have.value(it.key()), path + QLatin1Char('.') + it.key());
            if (!inner.isEmpty())
                return inner;
        }
        return QString();
    }
    if (expected.isArray() && actual.isArray()) {
        const QJsonArray want = expected.toArray();
        const QJsonArray have = actual.toArray();
        // Compared before the entries, which catches extra ones and keeps the index below within
        // both lists. The message includes the actual list, since the lengths alone would not show
        // which entry is surplus.
        if (want.size() != have.size())
            return path +
                   QStringLiteral(": %1 entries, expected %2; got ").arg(have.size()).arg(want.size()) +
                   QString::fromUtf8(QJsonDocument(have).toJson(QJsonDocument::Compact));
        for (int i = 0; i < want.size(); ++i) {
            const QString inner = mismatch(want.at(i), have.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!inner.isEmpty())
                return inner;
        }
        return QString();
    }
    // Reached by plain values and by values of different kinds, for example an object where a list
    // was expected.
    if (expected == actual)
        return QString();
    return path + QStringLiteral(": got ") + actual.toVariant().toString() + QStringLiteral(", expected ") +
           expected.toVariant().toString();
}

} // namespace

// Qt Test calls catalogueCases_data() for the table of folders and then runs catalogueCases() once
// for each of its rows.
class tst_EffectCatalogueReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueCases_data();
    void catalogueCases();

private:
    // Made once and shared by the cases, so each one has to empty it before its own reading.
    std::unique_ptr<LogTail> m_log;
};

void tst_EffectCatalogueReaders::initTestCase()
{
    m_log = std::make_unique<LogTail>();
}

void tst_EffectCatalogueReaders::catalogueCases_data()
{
    QTest::addColumn<QString>("folder");
    const QStringList cases = QDir(fixtures).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A wrong fixtures path gives an empty list; this check makes that a failure instead of a run
    // that tests nothing.
    QVERIFY(cases.size() >= 30);
    // The folder name is the row's tag, which Qt Test shows in failures and accepts on the command
    // line to run a single case.
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << fixtures + name + QLatin1Char('/');
}

void tst_EffectCatalogueReaders::catalogueCases()
{
    QFETCH(QString, folder);
    QFile expectedFile(folder + QStringLiteral("expected.json"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
    const QString kind = expected.value("kind").toString();

    // A case that names no generation is read as generation 2.
    EffectModel model(nullptr, uchar(expected.value("generation").toInt(2)));
    // Attached before the reader runs, so it checks the model's signals while rows are being
    // inserted and reports a violation as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    QSet<QString> usedNames;
    // The returned lines are dropped: what was logged up to here does not belong to this case.
    m_log->take();

    QJsonObject actual;
    QString path;
    bool result = false;
    // The kind picks both the file and the reader. A value other than "effects" and "dependencies"
    // falls through to common.json.
    if (kind == QLatin1String("effects")) {
        path = folder + QStringLiteral("effects.json");
        result = EffectManager::readEffectCatalogue(path, &model, &indexHash, &nameHash, &usedNames);
        QJsonArray rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(dumpEffect(model.effect(row)));
        // A set has no order, so the names are sorted before they are compared as a list.
        QStringList used = usedNames.values();
        used.sort();
        actual = {{"rows", rows},
                  {"allEffectsCount", model.allEffectsCount()},
                  {"effectIndexHash", sortedPairs(indexHash)},
                  {"effectInDeviceFileNameHash", sortedPairs(nameHash)},
                  {"usedInDeviceFileNames", QJsonArray::fromStringList(used)}};
    } else {
        QJsonArray files;
        if (kind == QLatin1String("dependencies")) {
            path = folder + QStringLiteral("dependencies.json");
            result = EffectManager::readZdlDependencies(path, &model);
            for (const EffectDependencyFile *file : model.dependencies())
                files.append(dumpBaseFile(file));
        } else {
            path = folder + QStringLiteral("common.json");
            result = EffectManager::readZd2CommonFiles(path, &model);
            for (const BaseFile *file : model.commonFiles())
                files.append(dumpBaseFile(file));
        }
        // Both kinds of plain files use the same shape, so their expected.json differs just in the
        // entries.
        actual = {{"files", files}};
    }
    // Holds the lines logged since the take() above, for the checks further down.
    const QStringList log = m_log->take();

    // A missing "result" counts as false, so a case whose reading should succeed has to say so.
    QCOMPARE(result, expected.value("result").toBool());
    // These four keys steer the case and have no counterpart in `actual`; left in, mismatch()
    // would report them as missing.
    QJsonObject comparable = expected;
    for (const char *key : {"kind", "generation", "result", "log"})
        comparable.remove(QLatin1String(key));
    const QString difference = mismatch(comparable, actual, QStringLiteral("catalogue"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // A failing reader says why, names the file, and adds nothing.
    const QString line = expected.value("log").toString();
    if (!line.isEmpty()) {
        // The expected text needs to match just the start of a line. The path is demanded when the
        // reading failed; a successful one may log a line without it.
        const bool found = std::any_of(log.cbegin(), log.cend(), [&](const QString &entry) {
            return entry.startsWith(line) && (result || entry.contains(path));
        });
        QVERIFY2(found, qPrintable(log.join(QLatin1Char('\n'))));
    } else {
        // A case without a "log" text must be silent, so an unexpected warning fails it even when
        // the data is right.
        QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    }
    if (!result) {
        // A reader that gives up halfway must not leave part of its entries behind.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.dependencies().isEmpty() && model.commonFiles().isEmpty() && indexHash.isEmpty());
    }

    for (int row = 0; row < model.rowCount(); ++row) {
        // The list of files is reached through the effect, so the files go first and the effect
        // after them.
        qDeleteAll(model.effect(row)->effectFiles());
        delete model.effect(row);
    }
    qDeleteAll(model.commonFiles());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_EffectCatalogueReaders)
#include "tst_EffectCatalogueReaders.moc"
