// The counters of the effect list model: every incremental change must leave them equal to what a
// full recount gives, and the documented sums must hold.
#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// These strings are looked up as Qt property names and must match them exactly, since an unknown
// name reads as 0 before and after a recount and would compare equal. The order is the index into
// ModelState::counters, which the failure messages use. The "Online" ending also matters:
// offlineCountsNoOnlineState() uses it to pick the counters that must drop to 0.
const char *const counterNames[] = {
    "checkedEffectsCount",
    "checkedEffectFilesCount",
    "dependenciesFilesCount",
    "checkedEffectsPageSize",
    "checkedEffectsPageSizeOnline",
    "forUploadEffectsCountOnline",
    "forUploadEffectFilesCountOnline",
    "forUploadEffectsPageSizeOnline",
    "forDeleteEffectsCountOnline",
    "forDeleteEffectFilesCountOnline",
    "forDeleteEffectsPageSizeOnline",
    "forUpdateEffectsCountOnline",
    "forUpdateEffectFilesCountOnline",
    "forUpdateEffectsPageSizeDeltaOnline",
};

// Everything a recount recomputes: the counters, each row's action and the dependency use counts.
struct ModelState
{
    // Same order as counterNames, so counters.at(i) belongs to counterNames[i].
    QVector<int> counters;
    // One entry per row, in row order, holding the EffectManager::Action value as an int.
    QVector<int> actions;
    // One entry per registered dependency, in the order in which model.dependencies() returns
    // them.
    QVector<int> dependencyUses;
};

// Takes the snapshot through properties and roles, the way a view would read the model. Two
// snapshots compare entry by entry, so they are only meaningful while the rows and dependencies
// stay the same between them.
ModelState stateOf(const EffectModel &model)
{
    ModelState state;
    for (const char *name : counterNames)
        state.counters.append(model.property(name).toInt());
    for (int row = 0; row < model.rowCount(); ++row)
        state.actions.append(model.data(model.index(row, 0), EffectModel::ActionRole).toInt());
    for (const EffectDependencyFile *dependency : model.dependencies())
        state.dependencyUses.append(dependency->usesCounter());
    return state;
}

} // namespace

// Each test starts from the same seven effects, A to G, built by init(). After its recount B, C, D
// and E are checked and counted, A and F are not installed, and G is checked but unavailable on
// the current pedal. The expected sums in the tests are worked out from the page numbers given
// there, so changing one of those numbers means redoing the sums.
class tst_EffectModelCounters : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around every test function and around every data row, so no
    // row sees the changes of the one before.
    void init();
    void cleanup();

    void incrementalChangesEqualRecount_data();
    void incrementalChangesEqualRecount();

    void checkingAnEffectToUpload();
    void uncheckingAndRecheckingAnInstalledEffect();
    void sharedDependencyCountsOnce();
    void unavailableEffectIsNeverCounted();
    void offlineCountsNoOnlineState();
    void otherFilesSurviveRecount();
    void optionChangedSinceTheRecount();
    void recountAnnouncesOnlyChangedCounters();
    void settingAnEqualValueIsRefused_data();
    void settingAnEqualValueIsRefused();
    void acceptedValueRanges_data();
    void acceptedValueRanges();

private:
    // Letters map to rows by their distance from 'A': 'A' is row 0 and 'G' is row 6. This holds
    // because init() adds the effects in the order of m_effects.
    QModelIndex row(char letter) const { return m_model->index(letter - 'A', 0); }
    Effect *effect(char letter) const { return m_effects.at(letter - 'A'); }
    // A helper, kept out of the private slots because QtTest would otherwise run it as a test.
    void apply(const QString &operation);

    // Members are destroyed in reverse order, so the tester goes before the model it watches and
    // the model before the catalogue, the same order as in cleanup().
    std::unique_ptr<EffectCatalogue> m_catalogue;
    std::unique_ptr<EffectModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Plain pointers for access by letter; clearing the vector deletes no effect.
    QVector<Effect *> m_effects;
};

void tst_EffectModelCounters::init()
{
    AppGlobalVariables *app = AppGlobalVariables::instance();
    // The options live in a shared instance that outlives each test. They are set again here
    // because some tests switch them, such as "dropUpdate" for newer versions and
    // optionChangedSinceTheRecount() for the shrinked files.
    app->setWriteShrinkedEffects(false);
    app->setCheckForNewerVersionOfEffects(true);
    app->setCheckForSmallerSizeEffects(true);
    setCurrentModel(DeviceManager::G3n, true);

    m_catalogue = std::make_unique<EffectCatalogue>();
    EffectCatalogue &c = *m_catalogue;
    const auto g3n = {DeviceManager::G3n};

    // A: not installed, needs the shared file. B: installed as it is, needs the shared file too.
    // C: a newer version exists. D: a smaller file exists. E: both, with a companion on the pedal.
    // F: not installed, with a ZIR file and two variants that never win on the G3n. G: not for the G3n.
    EffectFile *a = c.file(QStringLiteral("Alpha"), 0x01000010, QStringLiteral("1.00"), 10, g3n);
    // A and B name the same dependency, which makes its use count go 1, 2, 1, 0 as they are
    // checked and unchecked and lets the tests see whether its pages are counted once.
    a->addDependency(QStringLiteral("CMN_DRV.ZDL"));
    EffectFile *b = c.file(QStringLiteral("Bravo"), 0x01000020, QStringLiteral("1.00"), 8, g3n);
    b->addDependency(QStringLiteral("CMN_DRV.ZDL"));
    EffectFile *cFile = c.file(QStringLiteral("Charlie"), 0x01000030, QStringLiteral("1.10"), 7, g3n);
    EffectFile *d = c.file(QStringLiteral("Delta"), 0x01000040, QStringLiteral("1.00"), 5, g3n);
    EffectFile *e = c.file(QStringLiteral("Echo"), 0x01000050, QStringLiteral("1.20"), 4, g3n);
    EffectFile *f = c.file(QStringLiteral("Foxtrot"), 0x01000060, QStringLiteral("1.00"), 3, g3n);
    f->setNeedZir(true);
    f->setZirFilePageSize(1);
    EffectFile *fNever = c.file(QStringLiteral("Foxtrot"), 0x01000061, QStringLiteral("1.00"), 1, g3n, 255);
    EffectFile *fOther =
        c.file(QStringLiteral("Foxtrot"), 0x01000062, QStringLiteral("1.00"), 1, {DeviceManager::G5n});
    EffectFile *g =
        c.file(QStringLiteral("Golf"), 0x01000070, QStringLiteral("1.00"), 2, {DeviceManager::G5n});

    // The order here is the row order and must match both the letters and the installed table
    // below.
    m_effects = {
        c.effect(QStringLiteral("Drive"), {QStringLiteral("G3n")}, {a}),
        c.effect(QStringLiteral("Drive"), {QStringLiteral("G3n")}, {b}),
        c.effect(QStringLiteral("Delay"), {QStringLiteral("G3n")}, {cFile}),
        c.effect(QStringLiteral("Delay"), {QStringLiteral("G3n")}, {d}),
        c.effect(QStringLiteral("Reverb"), {QStringLiteral("G3n")}, {e}),
        c.effect(QStringLiteral("Filter"), {QStringLiteral("G3n")}, {fNever, fOther, f}),
        c.effect(QStringLiteral("Filter"), {QStringLiteral("G5n")}, {g}),
    };
    const struct
    {
        // A null version marks an effect that is not on the pedal. The pages are those in the
        // device and differ from the file's on purpose: C has 6 against 7, D 12 against 5 and E 9
        // against 4, while B has 8 in both.
        const char *version;
        int pages;
    } installed[] = {{nullptr, 0}, {"1.00", 8},  {"1.00", 6}, {"1.00", 12},
                     {"1.00", 9},  {nullptr, 0}, {"1.00", 2}};
    for (int i = 0; i < m_effects.size(); ++i) {
        Effect *effect = m_effects.at(i);
        if (installed[i].version) {
            effect->setFileNameInDevice(effect->names().first().toUpper() + QStringLiteral(".ZD2"));
            effect->setVersionInDevice(QString::fromLatin1(installed[i].version));
            effect->setPageSizeInDevice(installed[i].pages);
            // What is on the pedal starts out checked. This includes G, although its only file is
            // for another model.
            effect->setChecked(true);
        }
        // As the reader of installed effects leaves them: every row classified.
        effect->setAction(EffectManager::NoneAction);
    }
    effect('E')->setCompanionFilesInDevice({{QStringLiteral("ECHO.ZIC"), 1}});

    // The effects get their device state before the model exists, so none of those setters passes
    // through the incremental counting.
    m_model = std::make_unique<EffectModel>(nullptr, 2);
    // Attached while the model is still empty, so the row insertions below are checked as well; a
    // broken model contract is reported as a test failure.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The shared file takes 3 pages, the last term in sums such as 8 + 7 + 5 + 4 + 3.
    m_model->addDependency(QStringLiteral("CMN_DRV.ZDL"),
                           EffectCatalogue::dependency(QStringLiteral("CMN_DRV.ZDL"), 3));
    for (Effect *effect : qAsConst(m_effects))
        m_model->addEffect(effect);
    // Sets the baseline: every row was left at NoneAction, and this recount turns C, D and E into
    // updates and gives 4 checked effects with 27 pages.
    m_model->recountAll();
}

void tst_EffectModelCounters::cleanup()
{
    // The tester refers to the model and the model's rows to the effects, so they are released
    // from the outermost user inwards.
    m_tester.reset();
    m_model.reset();
    m_catalogue.reset();
    m_effects.clear();
    // Done after the model is gone, so this mode change can no longer start a recount in it.
    AppGlobalVariables::instance()->setIsNormalMode(false);
}

// One operation of a sequence: "check A", "skipVersion C", "action B None", "written C", "offline"...
void tst_EffectModelCounters::apply(const QString &operation)
{
    const QStringList words = operation.split(QLatin1Char(' '));
    const QString verb = words.at(0);
    // "offline" and "online" carry no letter; the 'A' is only a filler there, as their branch
    // doesn't use a row.
    const char letter = words.size() > 1 ? words.at(1).at(0).toLatin1() : 'A';
    const QMetaEnum actions = QMetaEnum::fromType<EffectManager::Action>();
    if (verb == QLatin1String("check") || verb == QLatin1String("uncheck")) {
        // The result of setData() is not checked, because some sequences contain changes that are
        // meant to be refused, such as "check G".
        m_model->setData(row(letter), verb == QLatin1String("check"), EffectModel::CheckedRole);
    } else if (verb.startsWith(QLatin1String("skip")) || verb.startsWith(QLatin1String("unskip"))) {
        // The end of the verb picks the flag and its start picks the value: "unskipVersion" ends
        // in "Version" but doesn't start with "skip", so it clears the version flag.
        const int role = verb.endsWith(QLatin1String("Version")) ? EffectModel::SkipVersionUpdateRole
                                                                 : EffectModel::SkipSmallSizeUpdateRole;
        m_model->setData(row(letter), verb.startsWith(QLatin1String("skip")), role);
    } else if (verb == QLatin1String("action")) {
        // The word is completed to the enum key, so "None" becomes "NoneAction". An unknown key
        // gives -1, which is stopped on the next line because the model would refuse it and the
        // step would test nothing.
        const int action = actions.keyToValue(words.at(2).toLatin1() + "Action");
        QVERIFY(action >= 0);
        m_model->setData(row(letter), action, EffectModel::ActionRole);
    } else if (verb == QLatin1String("written")) {
        // What the normal-mode writer records after it replaced or uploaded the effect's files.
        const EffectFile *file = m_model->currentEffectFile(letter - 'A');
        // Four separate changes, each adjusting the counters on its own; only the result after the
        // last one is compared with a recount. For C the pedal's record goes from 6 pages and
        // "1.00" to 7 pages and "1.10", which leaves nothing to update.
        m_model->setData(row(letter), EffectManager::NoneAction, EffectModel::ActionRole);
        m_model->setData(row(letter), file->pageSizeForDevice(DeviceManager::G3n),
                         EffectModel::PageSizeInDeviceRole);
        m_model->setData(row(letter), file->version(), EffectModel::VersionInDeviceRole);
        m_model->setData(row(letter), file->inDeviceFileName(), EffectModel::FileNameInDeviceRole);
    } else if (verb == QLatin1String("dropUpdate")) {
        // Newer versions are no longer wanted and the row's update is called off through its action.
        AppGlobalVariables::instance()->setCheckForNewerVersionOfEffects(false);
        // Works for C because a newer version is its only reason for an update: its file has 7
        // pages against 6 on the pedal. D and E have smaller files and stay updates with the
        // option off.
        m_model->setData(row(letter), EffectManager::NoneAction, EffectModel::ActionRole);
    } else if (verb == QLatin1String("offline") || verb == QLatin1String("online")) {
        // The model reacts to the mode change with a recount of its own, so no call to it is
        // needed here.
        AppGlobalVariables::instance()->setIsNormalMode(verb == QLatin1String("online"));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown operation ") + operation));
    }
}

void tst_EffectModelCounters::incrementalChangesEqualRecount_data()
{
    QTest::addColumn<QStringList>("operations");
    // The separator is a comma and one space. Without the space, "check A,check F" would stay a
    // single operation, and apply() would check A and never reach F.
    auto ops = [](const char *text) { return QString::fromLatin1(text).split(QStringLiteral(", ")); };

    QTest::newRow("check and uncheck effects to upload")
        << ops("check A, check F, uncheck A, check A, uncheck F, uncheck A");
    QTest::newRow("uncheck and recheck installed effects")
        << ops("uncheck B, check B, uncheck C, check C, uncheck E, uncheck D, check E, check D");
    // E has two reasons for an update, so the sequence passes through states where one flag, both
    // or none is set.
    QTest::newRow("skip and unskip both updates")
        << ops("skipVersion E, skipSize E, unskipVersion E, skipVersion E, unskipSize E, unskipVersion E");
    // D has no newer version and C no smaller file, so these flags must not create or remove an
    // update that rests on the other reason.
    QTest::newRow("clearing a skip flag whose update does not exist")
        << ops("skipVersion D, skipSize D, unskipVersion D, skipVersion C, unskipSize C, unskipVersion C");
    QTest::newRow("skip flags of an unchecked installed effect")
        << ops("uncheck C, skipVersion C, unskipVersion C, check C");
    QTest::newRow("skip flags of an effect to upload")
        << ops("check A, skipSize A, unskipSize A, skipVersion A");
    // The flag is set while D is checked and has to hold through the uncheck and recheck until it
    // is cleared at the end.
    QTest::newRow("skip then uncheck then check") << ops("skipSize D, uncheck D, check D, unskipSize D");
    // The closing "uncheck E" works on what was just recorded, 4 pages and "1.20", and no longer
    // on 9 pages and "1.00".
    QTest::newRow("writer records the written files")
        << ops("check A, written A, written C, written E, uncheck E");
    QTest::newRow("update dropped once newer versions are not wanted")
        << ops("dropUpdate C, uncheck C, check C");
    // Takes six rows out of their classification and then assigns actions row by row. As the
    // actions are compared too, a recount must not classify a row differently from the single
    // changes.
    QTest::newRow("reader classifies rows left undefined")
        << ops("action A Undefined, action B Undefined, action C Undefined, action D Undefined, "
               "action E Undefined, action F Undefined, check A, action C Update, action B None, "
               "action D Update, action A Upload, action E Update, action F None, check F");
    QTest::newRow("changes while offline, then online again")
        << ops("offline, check A, uncheck B, skipSize D, check F, online, uncheck F, unskipSize D");
    // G's own changes must leave no trace, so that only those of B move the counters.
    QTest::newRow("an effect the model cannot run") << ops("check G, uncheck B, check G, check B");
}

void tst_EffectModelCounters::incrementalChangesEqualRecount()
{
    QFETCH(QStringList, operations);
    for (const QString &operation : operations) {
        apply(operation);
        // The snapshot must come before recountAll(), which replaces the incremental values.
        // Recounting after each operation also gives the next one a correct start, so a failure
        // names the operation that caused it.
        const ModelState incremental = stateOf(*m_model);
        m_model->recountAll();
        const ModelState recounted = stateOf(*m_model);
        for (int i = 0; i < incremental.counters.size(); ++i) {
            QVERIFY2(incremental.counters.at(i) == recounted.counters.at(i),
                     qPrintable(QStringLiteral("after \"%1\": %2 is %3, a recount gives %4")
                                    .arg(operation, QLatin1String(counterNames[i]))
                                    .arg(incremental.counters.at(i))
                                    .arg(recounted.counters.at(i))));
        }
        QVERIFY2(incremental.actions == recounted.actions,
                 qPrintable(QStringLiteral("actions after ") + operation));
        QVERIFY2(incremental.dependencyUses == recounted.dependencyUses,
                 qPrintable(QStringLiteral("dependency uses after ") + operation));
    }
}

void tst_EffectModelCounters::checkingAnEffectToUpload()
{
    const int pagesA = 10;
    const int sharedFilePages = 3; // already held by the checked B
    // B, C, D and E; G is checked as well but not counted.
    QCOMPARE(m_model->checkedEffectsCount(), 4);
    const int pageSize = m_model->checkedEffectsPageSize();
    const int pageSizeOnline = m_model->checkedEffectsPageSizeOnline();
    QSignalSpy uploads(m_model.get(), &EffectModel::forUploadEffectsCountOnlineChanged);

    QVERIFY(m_model->setData(row('A'), true, EffectModel::CheckedRole));
    QCOMPARE(m_model->checkedEffectsCount(), 5);
    // Only A's own 10 pages are added, since the 3 shared pages are already in the sum through B.
    QCOMPARE(m_model->checkedEffectsPageSize(), pageSize + pagesA);
    QCOMPARE(m_model->checkedEffectsPageSizeOnline(), pageSizeOnline + pagesA);
    QCOMPARE(m_model->forUploadEffectsCountOnline(), 1);
    QCOMPARE(m_model->forUploadEffectsPageSizeOnline(), pagesA);
    QCOMPARE(m_model->forUploadEffectFilesCountOnline(), 1);
    QCOMPARE(m_model->dependenciesFilesCount(), 1u);
    // Two users, yet still one file in dependenciesFilesCount().
    QCOMPARE(m_model->dependency(QStringLiteral("CMN_DRV.ZDL"))->usesCounter(), 2);
    QCOMPARE(m_model->data(row('A'), EffectModel::ActionRole).toInt(), int(EffectManager::UploadAction));
    // The count must be announced once for the whole change, with no intermediate values.
    QCOMPARE(uploads.count(), 1);

    QVERIFY(m_model->setData(row('A'), false, EffectModel::CheckedRole));
    QCOMPARE(m_model->checkedEffectsPageSize(), pageSize);
    QCOMPARE(m_model->checkedEffectsPageSizeOnline(), pageSizeOnline);
    QCOMPARE(m_model->forUploadEffectsCountOnline(), 0);
    QCOMPARE(m_model->data(row('A'), EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    Q_UNUSED(sharedFilePages)
}

void tst_EffectModelCounters::uncheckingAndRecheckingAnInstalledEffect()
{
    // After the first recount: B stays (pi 8), C, D and E are updates.
    QCOMPARE(m_model->data(row('B'), EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    QCOMPARE(m_model->data(row('C'), EffectModel::ActionRole).toInt(), int(EffectManager::UpdateAction));
    QCOMPARE(m_model->forUpdateEffectsCountOnline(), 3);
    // The delta is pages on the pedal minus pages of the new file, so a positive value means space
    // gained: -1 + 7 + 5 = 11.
    QCOMPARE(m_model->forUpdateEffectsPageSizeDeltaOnline(), (6 - 7) + (12 - 5) + (9 - 4));
    // Updates are counted with the pages of their new files, 7, 5 and 4, not with the 6, 12 and 9
    // now on the pedal.
    QCOMPARE(m_model->checkedEffectsPageSizeOnline(), 8 + 7 + 5 + 4 + 3);

    QVERIFY(m_model->setData(row('B'), false, EffectModel::CheckedRole));
    QCOMPARE(m_model->data(row('B'), EffectModel::ActionRole).toInt(), int(EffectManager::DeleteAction));
    // Besides B's 8 pages the 3 shared ones go too, as B was the only checked effect using that
    // file.
    QCOMPARE(m_model->checkedEffectsPageSizeOnline(), 7 + 5 + 4);
    QCOMPARE(m_model->forDeleteEffectsCountOnline(), 1);
    // The pages to delete cover the effect's own 8; the shared file's 3 are not part of this
    // counter.
    QCOMPARE(m_model->forDeleteEffectsPageSizeOnline(), 8);
    QCOMPARE(m_model->forDeleteEffectFilesCountOnline(), 1);

    QVERIFY(m_model->setData(row('C'), false, EffectModel::CheckedRole));
    // Rechecking must bring the update back rather than leave C at NoneAction, and the delta must
    // return to 11.
    QVERIFY(m_model->setData(row('C'), true, EffectModel::CheckedRole));
    QCOMPARE(m_model->data(row('C'), EffectModel::ActionRole).toInt(), int(EffectManager::UpdateAction));
    QCOMPARE(m_model->forUpdateEffectsPageSizeDeltaOnline(), (6 - 7) + (12 - 5) + (9 - 4));
    // E keeps its companion on the pedal: unchecked, the pedal loses the effect file and the ZIC file.
    QVERIFY(m_model->setData(row('E'), false, EffectModel::CheckedRole));
    // B is still unchecked and adds the 1.
    QCOMPARE(m_model->forDeleteEffectFilesCountOnline(), 1 + 2);
}

void tst_EffectModelCounters::sharedDependencyCountsOnce()
{
    EffectDependencyFile *shared = m_model->dependency(QStringLiteral("CMN_DRV.ZDL"));
    const int withShared = m_model->checkedEffectsPageSize();
    QVERIFY(m_model->setData(row('A'), true, EffectModel::CheckedRole));
    QCOMPARE(m_model->checkedEffectsPageSize(), withShared + 10);
    QVERIFY(m_model->setData(row('B'), false, EffectModel::CheckedRole));
    QCOMPARE(m_model->dependenciesFilesCount(), 1u);
    QCOMPARE(m_model->checkedEffectsPageSize(), withShared + 10 - 8);
    // A alone holds the file now: unchecking it would free its own pages and the shared ones.
    QCOMPARE(m_model->data(row('A'), EffectModel::EffectPageSizeWithDependenciesRole).toInt(), 10 + 3);
    QVERIFY(m_model->setData(row('A'), false, EffectModel::CheckedRole));
    QCOMPARE(shared->usesCounter(), 0);
    QCOMPARE(m_model->dependenciesFilesCount(), 0u);
    // The whole path from the starting 27: plus 10 is 37, minus 8 is 29, minus A's 10 and the
    // shared 3 is 16, which equals 27 - 8 - 3.
    QCOMPARE(m_model->checkedEffectsPageSize(), withShared - 8 - 3);
}

void tst_EffectModelCounters::unavailableEffectIsNeverCounted()
{
    QCOMPARE(m_model->data(row('G'), EffectModel::AvailableRole).toBool(), false);
    const ModelState before = stateOf(*m_model);
    // For an unavailable effect setData() returns true but leaves the check mark alone, as the
    // next line shows.
    QVERIFY(m_model->setData(row('G'), false, EffectModel::CheckedRole)); // G came checked from the pedal
    QCOMPARE(effect('G')->checked(), true);
    // setChecked() does reach the effect, but the counters must still ignore it.
    m_model->setChecked(row('G'), false);
    QCOMPARE(effect('G')->checked(), false);
    m_model->setChecked(row('G'), true);
    QCOMPARE(effect('G')->checked(), true);
    QCOMPARE(stateOf(*m_model).counters, before.counters);
}

void tst_EffectModelCounters::offlineCountsNoOnlineState()
{
    AppGlobalVariables::instance()->setIsNormalMode(false); // the model recounts by itself
    QVERIFY(!m_model->isOnline());
    const ModelState state = stateOf(*m_model);
    for (int i = 0; i < state.counters.size(); ++i) {
        if (QByteArray(counterNames[i]).endsWith("Online"))
            QVERIFY2(state.counters.at(i) == 0, counterNames[i]);
    }
    QCOMPARE(m_model->checkedEffectsPageSize(), 8 + 7 + 5 + 4 + 3);
    // One file for each checked effect; the shared dependency has its own counter.
    QCOMPARE(m_model->checkedEffectFilesCount(), 4);

    // A model of the other generation current, in normal mode: still not online.
    setCurrentModel(DeviceManager::MS_50G, true);
    QVERIFY(!m_model->isOnline());
    // G5n differs from the G3n used so far, yet the same model object is online again.
    setCurrentModel(DeviceManager::G5n, true);
    QVERIFY(m_model->isOnline());
}

void tst_EffectModelCounters::otherFilesSurviveRecount()
{
    // The value belongs to the whole model, not to a row: it is written through A and read back
    // through C below. A recount can't derive it from the rows and so has to keep it.
    QVERIFY(m_model->setData(row('A'), 5u, EffectModel::OtherFilesInFsCountOnlineRole));
    m_model->recountAll();
    QCOMPARE(m_model->otherFilesInFsCountOnline(), 5u);
    QCOMPARE(m_model->data(row('C'), EffectModel::OtherFilesInFsCountOnlineRole).toUInt(), 5u);
}

void tst_EffectModelCounters::optionChangedSinceTheRecount()
{
    // Each row takes away what it added, even when the pages of its file changed in between.
    for (char letter : {'B', 'C', 'D', 'E'})
        m_model->currentEffectFile(letter - 'A')->setShrinkedFile({QStringLiteral("small.zd2"), 100, 1});
    // The baseline was counted with the option off and no recount is requested here. Subtracting
    // pages looked up now, instead of those once added, would leave a remainder in the sums.
    AppGlobalVariables::instance()->setWriteShrinkedEffects(true);
    for (char letter : {'B', 'C', 'D', 'E'})
        QVERIFY(m_model->setData(row(letter), false, EffectModel::CheckedRole));
    QCOMPARE(m_model->checkedEffectsCount(), 0);
    // Zero includes the 3 shared pages, which leave together with B.
    QCOMPARE(m_model->checkedEffectsPageSize(), 0);
    QCOMPARE(m_model->checkedEffectsPageSizeOnline(), 0);
    QCOMPARE(m_model->forUpdateEffectsCountOnline(), 0);
    QCOMPARE(m_model->forUpdateEffectsPageSizeDeltaOnline(), 0);
    QCOMPARE(m_model->dependenciesFilesCount(), 0u);
}

void tst_EffectModelCounters::recountAnnouncesOnlyChangedCounters()
{
    QSignalSpy count(m_model.get(), &EffectModel::checkedEffectsCountChanged);
    QSignalSpy pages(m_model.get(), &EffectModel::checkedEffectsPageSizeChanged);
    QSignalSpy files(m_model.get(), &EffectModel::checkedEffectFilesCountChanged);
    m_model->recountAll();
    // A recount that arrives at the same values must stay silent.
    QCOMPARE(count.count() + pages.count() + files.count(), 0);
    effect('A')->setChecked(true); // marked behind the model's back, found by the next recount
    m_model->recountAll();
    // Exactly one signal for each counter: the recount may not announce the values it passes
    // through while adding up.
    QCOMPARE(count.count(), 1);
    QCOMPARE(pages.count(), 1);
    QCOMPARE(files.count(), 1);
    QCOMPARE(m_model->checkedEffectsCount(), 5);
}

void tst_EffectModelCounters::settingAnEqualValueIsRefused_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    // Most values repeat what C already holds: checked, "1.00", 6 pages, an update, and 3 as the
    // number of updates. "Other" and 99 differ from the present values and are refused because of
    // their roles.
    QTest::newRow("checked") << int(EffectModel::CheckedRole) << QVariant(true);
    QTest::newRow("locked") << int(EffectModel::LockedRole) << QVariant(false);
    QTest::newRow("available") << int(EffectModel::AvailableRole) << QVariant(true);
    QTest::newRow("version in device")
        << int(EffectModel::VersionInDeviceRole) << QVariant(QStringLiteral("1.00"));
    QTest::newRow("pages in device") << int(EffectModel::PageSizeInDeviceRole) << QVariant(6u);
    QTest::newRow("skip version") << int(EffectModel::SkipVersionUpdateRole) << QVariant(false);
    QTest::newRow("action") << int(EffectModel::ActionRole) << QVariant(int(EffectManager::UpdateAction));
    QTest::newRow("index in device") << int(EffectModel::IndexInDeviceRole) << QVariant(qlonglong(-1));
    QTest::newRow("a counter role") << int(EffectModel::ForUpdateEffectsCountOnlineRole) << QVariant(3);
    QTest::newRow("a refused role") << int(EffectModel::NameRole) << QVariant(QStringLiteral("Other"));
    QTest::newRow("a file counter") << int(EffectModel::CheckedEffectFilesCountRole) << QVariant(99);
}

void tst_EffectModelCounters::settingAnEqualValueIsRefused()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    const ModelState before = stateOf(*m_model);
    // Refused means all three: false is returned, dataChanged is not emitted and the counters stay
    // put.
    QVERIFY(!m_model->setData(row('C'), value, role));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(stateOf(*m_model).counters, before.counters);
}

void tst_EffectModelCounters::acceptedValueRanges_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("index -2") << int(EffectModel::IndexInDeviceRole) << QVariant(qlonglong(-2)) << false;
    QTest::newRow("index 0") << int(EffectModel::IndexInDeviceRole) << QVariant(qlonglong(0)) << true;
    QTest::newRow("index 0xFFFFFFFF")
        << int(EffectModel::IndexInDeviceRole) << QVariant(qlonglong(0xFFFFFFFFLL)) << true;
    // One above the largest 32-bit value. It is passed as a 64-bit number because cut to 32 bits
    // it would become 0, which is accepted.
    QTest::newRow("index 0x100000000")
        << int(EffectModel::IndexInDeviceRole) << QVariant(qlonglong(0x100000000LL)) << false;
    QTest::newRow("index text") << int(EffectModel::IndexInDeviceRole) << QVariant(QStringLiteral("x"))
                                << false;
    QTest::newRow("file number 1 of 3")
        << int(EffectModel::CurrentEffectFileNumberRole) << QVariant(1u) << true;
    // File numbers start at 0, so with three files the last valid one is 2.
    QTest::newRow("file number 3 of 3")
        << int(EffectModel::CurrentEffectFileNumberRole) << QVariant(3u) << false;
    QTest::newRow("file number -1") << int(EffectModel::CurrentEffectFileNumberRole) << QVariant(-1) << false;
    QTest::newRow("action 5") << int(EffectModel::ActionRole) << QVariant(5) << false;
    QTest::newRow("action -1") << int(EffectModel::ActionRole) << QVariant(-1) << false;
}

void tst_EffectModelCounters::acceptedValueRanges()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    // F is the row with three files, which the file number cases depend on.
    QCOMPARE(m_model->setData(row('F'), value, role), accepted);
    // An invalid index is refused whatever the value, even one that F has just accepted.
    QCOMPARE(m_model->setData(m_model->index(-1, 0), value, role), false);
    QCOMPARE(m_model->setData(QModelIndex(), value, role), false);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_EffectModelCounters)
#include "tst_EffectModelCounters.moc"
