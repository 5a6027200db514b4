// What the effect list model shows: icons by priority, generation and model, the table cells by the
// pending action and the online state, headers, flags and the role names.
#include "support/EffectCatalogue.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Each generation has its own priority setting. The current model decides which one applies, not
// the generation of the list being shown.
const QString zdlPriorityKey = QStringLiteral("main/effectsZdlIconPriority");
const QString zd2PriorityKey = QStringLiteral("main/effectsZd2IconPriority");

} // namespace

// The tests build their own list models through makeModel() and choose the current model
// themselves where the result depends on it. Mode, language, shrinked option and icon priorities
// are application-wide, so init() puts them back before each test function and data row.
class tst_EffectModelRoles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderIconByPriority_data();
    void folderIconByPriority();
    void iconPriorityIsKeptInMemory();
    void builtInIconByZicSupport_data();
    void builtInIconByZicSupport();
    void tableCellsByAction_data();
    void tableCellsByAction();
    void rowWithoutCurrentFile();
    void additionalFileColumn_data();
    void additionalFileColumn();
    void headersAndFlags();
    void descriptionByLanguage_data();
    void descriptionByLanguage();
    void currentFileNameFollowsShrinkedOption();
    void leavingNormalModeReannouncesTheTable();
    void roleNamesAndInvalidRequests();

private:
    EffectModel *makeModel(uchar generation);

    // Declared in the order of dependence: testers watch models, and models point to effects from
    // the catalogue. Destruction runs the other way round.
    std::unique_ptr<EffectCatalogue> m_catalogue;
    // The vector holds pointers, so a model returned by makeModel() stays where it is when a later
    // call makes the vector grow.
    std::vector<std::unique_ptr<EffectModel>> m_models;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_EffectModelRoles::init()
{
    m_catalogue = std::make_unique<EffectCatalogue>();
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setIsNormalMode(false);
    app->setWriteShrinkedEffects(false);
    app->setTranslatorName(QStringLiteral("en_EN"));
    app->writeSetting(zdlPriorityKey, 0);
    app->writeSetting(zd2PriorityKey, 0);
    // The priorities in use are a copy in memory. Writing the settings alone would leave the value
    // of an earlier test in force, such as the 6 from iconPriorityIsKeptInMemory().
    EffectModel::loadIconPriorities();
}

void tst_EffectModelRoles::cleanup()
{
    m_testers.clear();
    m_models.clear();
    m_catalogue.reset();
    // The models are gone by now, so leaving normal mode here has no table left to announce.
    AppGlobalVariables::instance()->setIsNormalMode(false);
}

// Creates an empty list model for a generation, with a tester attached before the first row goes
// in. The fixture keeps ownership; the pointer is valid until cleanup().
EffectModel *tst_EffectModelRoles::makeModel(uchar generation)
{
    m_models.push_back(std::make_unique<EffectModel>(nullptr, generation));
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        m_models.back().get(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    return m_models.back().get();
}

void tst_EffectModelRoles::folderIconByPriority_data()
{
    QTest::addColumn<int>("currentModel");   // decides whose priority setting applies
    QTest::addColumn<int>("zicSupport");     // of the list model's own model
    QTest::addColumn<QString>("candidates"); // letters present: U url, E elf, H header, S single, Z dual
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("expected");

    // These are the current models of the two groups: the first reads the ZDL priority, the second
    // the ZD2 one.
    const int gen1 = DeviceManager::MS_50G;
    const int gen2 = DeviceManager::G1_Four;
    QTest::newRow("gen1 0: url first") << gen1 << int(Device::no) << "UE" << 0 << "U";
    QTest::newRow("gen1 0: elf when no url") << gen1 << int(Device::no) << "E" << 0 << "E";
    QTest::newRow("gen1 1: elf first") << gen1 << int(Device::no) << "UE" << 1 << "E";
    QTest::newRow("gen1 1: url when no elf") << gen1 << int(Device::no) << "U" << 1 << "U";
    // Priority 2 accepts the url and nothing else, so an elf icon on its own gives an empty
    // answer.
    QTest::newRow("gen1 2: url alone, none") << gen1 << int(Device::no) << "E" << 2 << "";
    QTest::newRow("gen1 3: elf alone") << gen1 << int(Device::no) << "UE" << 3 << "E";
    // The first generation knows 0 to 3; a stored value outside that range, above or below, falls
    // back to 0.
    QTest::newRow("gen1 4 counts as 0") << gen1 << int(Device::no) << "UE" << 4 << "U";
    QTest::newRow("gen1 -1 counts as 0") << gen1 << int(Device::no) << "UE" << -1 << "U";
    QTest::newRow("gen1 nothing") << gen1 << int(Device::no) << "" << 0 << "";
    // In the second generation one place in the order depends on the model's zic support: Z for
    // dual, S for single and U for none. With all five letters present, priority 0 therefore gives
    // three different answers.
    QTest::newRow("gen2 0 dual: dual zic") << gen2 << int(Device::dualIconZic) << "UEHSZ" << 0 << "Z";
    QTest::newRow("gen2 0 single: single zic") << gen2 << int(Device::singleIconZic) << "UEHSZ" << 0 << "S";
    QTest::newRow("gen2 0 no zic: url") << gen2 << int(Device::no) << "UEHSZ" << 0 << "U";
    // The dual icon is missing, and neither the single icon nor the url stands in for it, although
    // both are there. The search goes on to the header.
    QTest::newRow("gen2 0: header after zic") << gen2 << int(Device::dualIconZic) << "UEHS" << 0 << "H";
    // Dual and header icons are both missing, so the elf icon is taken; U and S are again passed
    // over.
    QTest::newRow("gen2 0: elf last") << gen2 << int(Device::dualIconZic) << "UES" << 0 << "E";
    QTest::newRow("gen2 1: elf before header") << gen2 << int(Device::no) << "EH" << 1 << "E";
    QTest::newRow("gen2 2: header first") << gen2 << int(Device::no) << "UEH" << 2 << "H";
    // With no zic support the url holds the zic place, which comes last here and is reached
    // because header and elf are missing.
    QTest::newRow("gen2 2: zic last") << gen2 << int(Device::no) << "U" << 2 << "U";
    QTest::newRow("gen2 3: elf first") << gen2 << int(Device::no) << "UEH" << 3 << "E";
    QTest::newRow("gen2 3: header second") << gen2 << int(Device::no) << "UH" << 3 << "H";
    // The single icon is the one candidate and it is missing, so the other three letters do not
    // help.
    QTest::newRow("gen2 4: zic alone") << gen2 << int(Device::singleIconZic) << "UEH" << 4 << "";
    QTest::newRow("gen2 5: header alone") << gen2 << int(Device::no) << "UE" << 5 << "";
    QTest::newRow("gen2 6: elf alone") << gen2 << int(Device::no) << "UEH" << 6 << "E";
    // The second generation knows 0 to 6, so 7 behaves as 0 and picks the url.
    QTest::newRow("gen2 7 counts as 0") << gen2 << int(Device::no) << "UEH" << 7 << "U";
}

void tst_EffectModelRoles::folderIconByPriority()
{
    QFETCH(int, currentModel);
    QFETCH(int, zicSupport);
    QFETCH(QString, candidates);
    QFETCH(int, priority);
    QFETCH(QString, expected);

    // The list model serves the G1 Four, whatever model is current.
    setCurrentModel(DeviceManager::G1_Four, false);
    // The order of the two calls matters. Reversed, the G1 Four would be current in the end and
    // the first generation rows would read the wrong setting.
    setCurrentModel(DeviceManager::DeviceNumber(currentModel), false);
    Device *g1Four = DeviceManager::instance()->device(DeviceManager::G1_Four);
    // The device object is shared by the whole program, so its zic support is saved here and put
    // back after the icon has been read.
    const Device::ZicSupport savedZic = g1Four->zicSupport();
    g1Four->setZicSupport(Device::ZicSupport(zicSupport));

    EffectFile *file = m_catalogue->file(QStringLiteral("Folder"), 0xFC0001, QStringLiteral("1.00"), 2,
                                         {DeviceManager::G1_Four}, 1);
    // A letter that is present serves as its own url and a missing one gives an empty string, so
    // the answer itself tells which source was chosen.
    auto url = [&](char letter) {
        return candidates.contains(QLatin1Char(letter)) ? QString(QLatin1Char(letter)) : QString();
    };
    file->setIconFileUrl(url('U'));
    file->setIconFromElfUrl(url('E'));
    file->setIconFromHeaderUrl(url('H'));
    file->setSingleIconZicFileUrl(url('S'));
    file->setDualIconZicFileUrl(url('Z'));
    EffectModel *model = makeModel(2);
    model->addEffect(
        m_catalogue->effect(QStringLiteral("Other"), {QStringLiteral("From folder")}, {file}, false));

    const QString &key = currentModel == DeviceManager::MS_50G ? zdlPriorityKey : zd2PriorityKey;
    AppGlobalVariables::instance()->writeSetting(key, priority);
    // Loads the priority just written; until then the list works with the 0 loaded by init().
    model->refreshIcons();
    const QVariant icon = model->data(model->index(0, 0), EffectModel::IconFileUrlRole);
    // Restored before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the changed device would spoil later tests.
    g1Four->setZicSupport(savedZic);
    // With no icon to show, the answer is still a string, an empty one, and not an invalid value.
    QCOMPARE(icon.userType(), int(QMetaType::QString));
    QCOMPARE(icon.toString(), expected);
}

// Follows one change of the setting: stored, not yet seen, then loaded and announced by
// refreshIcons().
void tst_EffectModelRoles::iconPriorityIsKeptInMemory()
{
    setCurrentModel(DeviceManager::G3n, false);
    EffectFile *file = m_catalogue->file(QStringLiteral("Folder"), 0xFC0001, QStringLiteral("1.00"), 2,
                                         {DeviceManager::G3n}, 1);
    file->setIconFileUrl(QStringLiteral("U"));
    file->setIconFromElfUrl(QStringLiteral("E"));
    EffectModel *model = makeModel(2);
    model->addEffect(
        m_catalogue->effect(QStringLiteral("Other"), {QStringLiteral("From folder")}, {file}, false));
    const QModelIndex row = model->index(0, 0);
    QCOMPARE(model->data(row, EffectModel::IconFileUrlRole).toString(), QStringLiteral("U"));

    // A change of the store alone is not seen until the icons are refreshed, which announces them.
    AppGlobalVariables::instance()->writeSetting(zd2PriorityKey, 6);
    QCOMPARE(model->data(row, EffectModel::IconFileUrlRole).toString(), QStringLiteral("U"));
    // Created after the row was added and the setting written, so the single signal expected below
    // comes from the refresh.
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    model->refreshIcons();
    QCOMPARE(model->data(row, EffectModel::IconFileUrlRole).toString(), QStringLiteral("E"));
    QCOMPARE(changes.count(), 1);
    // The third argument of dataChanged lists the changed roles; the refresh names the two icon
    // roles and no others.
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(),
             QVector<int>({EffectModel::IconFileRole, EffectModel::IconFileUrlRole}));
    QCOMPARE(EffectModel::iconPriority(2), 6);

    EffectModel *empty = makeModel(1);
    QSignalSpy emptyChanges(empty, &QAbstractItemModel::dataChanged);
    // An empty list has no first and last row to name, so the refresh must stay silent.
    empty->refreshIcons();
    QCOMPARE(emptyChanges.count(), 0);
}

void tst_EffectModelRoles::builtInIconByZicSupport_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("fromResource");
    QTest::addColumn<QString>("iconFile");
    QTest::newRow("no zic: picture") << int(DeviceManager::G3n) << true << "icon.png";
    // The test sets no zic support, so this case relies on the one the MS-50G+ has by itself.
    QTest::newRow("dual zic: dual picture") << int(DeviceManager::MS_50G_Plus) << true << "dual.png";
    // Same model as above, but a folder effect keeps its plain picture even where dual icons are
    // supported.
    QTest::newRow("folder effect: picture") << int(DeviceManager::MS_50G_Plus) << false << "icon.png";
}

void tst_EffectModelRoles::builtInIconByZicSupport()
{
    QFETCH(int, model);
    QFETCH(bool, fromResource);
    QFETCH(QString, iconFile);
    setCurrentModel(DeviceManager::DeviceNumber(model), false);
    EffectFile *file = m_catalogue->file(QStringLiteral("Comp"), 0x01000010, QStringLiteral("1.00"), 2,
                                         {DeviceManager::DeviceNumber(model)});
    file->setIconFile(QStringLiteral("icon.png"));
    file->setSingleZicIconFile(QStringLiteral("single.png"));
    file->setDualZicIconFile(QStringLiteral("dual.png"));
    // Set in all three cases, so the empty url of a built-in effect comes from the model and not
    // from missing data.
    file->setIconFromElfUrl(QStringLiteral("E"));
    EffectModel *list = makeModel(2);
    list->addEffect(m_catalogue->effect(QStringLiteral("Dynamics"), {}, {file}, fromResource));
    QCOMPARE(list->data(list->index(0, 0), EffectModel::IconFileRole).toString(), iconFile);
    // A built-in effect shows its picture file; only folder effects carry image data.
    QCOMPARE(list->data(list->index(0, 0), EffectModel::IconFileUrlRole).toString(),
             fromResource ? QString() : QStringLiteral("E"));
}

void tst_EffectModelRoles::tableCellsByAction_data()
{
    // The last column says whether the cells show the copy in the device or the catalogue file.
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("alternativeIndex");
    QTest::addColumn<bool>("showsInstalled");

    using M = EffectManager;
    QTest::newRow("online, delete") << true << false << int(M::DeleteAction) << false << true;
    QTest::newRow("online, kept and checked") << true << true << int(M::NoneAction) << false << true;
    // The same action as above but unchecked: without a check mark the effect does not count as
    // kept, so the catalogue values show.
    QTest::newRow("online, none and unchecked") << true << false << int(M::NoneAction) << false << false;
    QTest::newRow("online, update") << true << true << int(M::UpdateAction) << false << false;
    QTest::newRow("online, upload") << true << true << int(M::UploadAction) << false << false;
    QTest::newRow("online, undefined") << true << true << int(M::UndefinedAction) << false << false;
    // Offline there is no device copy to show, even for a delete that shows it online.
    QTest::newRow("offline, delete") << false << false << int(M::DeleteAction) << false << false;
    QTest::newRow("offline, alternative index") << false << true << int(M::NoneAction) << true << false;
    // The index in the device goes before the alternative index.
    QTest::newRow("online, delete, alternative index")
        << true << false << int(M::DeleteAction) << true << true;
}

void tst_EffectModelRoles::tableCellsByAction()
{
    QFETCH(bool, normalMode);
    QFETCH(bool, checked);
    QFETCH(int, action);
    QFETCH(bool, alternativeIndex);
    QFETCH(bool, showsInstalled);

    setCurrentModel(DeviceManager::G3n, normalMode);
    // Version 1.10 and 7 pages here against 1.00 and 6 in the device, so each cell reveals its
    // source.
    EffectFile *file = m_catalogue->file(QStringLiteral("Chorus"), 0x01000030, QStringLiteral("1.10"), 7,
                                         {DeviceManager::G3n});
    file->setAlternativeEffectIndex(0x02000030);
    // Number and text of the alternative index are stored separately; the Index column shows the
    // text, so both have to be set.
    file->setAlternativeEffectIndexHex(EffectManager::effectIndexHex(0x02000030));
    // The flag decides whether the alternative applies on the G3n. It is set on the file in both
    // cases, so the index alone must not switch it on.
    file->setSupportedDevice(DeviceManager::G3n, 100, alternativeIndex, QString());
    Effect *effect = m_catalogue->effect(QStringLiteral("Modulation"), {QStringLiteral("G3n")}, {file});
    effect->setFileNameInDevice(QStringLiteral("CHORUS.ZD2"));
    effect->setVersionInDevice(QStringLiteral("1.00"));
    effect->setPageSizeInDevice(6);
    // Shown as text with eight upper-case digits: 0xABC becomes 0x00000ABC.
    effect->setIndexInDevice(0xABC);
    effect->setChecked(checked);
    effect->setAction(EffectManager::Action(action));
    EffectModel *model = makeModel(2);
    model->addEffect(effect);
    QCOMPARE(model->isOnline(), normalMode);

    auto cell = [&](int column) { return model->data(model->index(0, column), EffectModel::DisplayRole); };
    const QString catalogueIndex =
        alternativeIndex ? QStringLiteral("0x02000030") : QStringLiteral("0x01000030");
    QCOMPARE(cell(EffectManager::IndexColumn).toString(),
             showsInstalled ? QStringLiteral("0x00000ABC") : catalogueIndex);
    // The role gives the same text as the Index column, whichever source applies.
    QCOMPARE(model->data(model->index(0, 0), EffectModel::CurrentEffectFileIndexRole),
             cell(EffectManager::IndexColumn));
    QCOMPARE(cell(EffectManager::VersionColumn).toString(),
             showsInstalled ? QStringLiteral("1.00") : QStringLiteral("1.10"));
    QCOMPARE(cell(EffectManager::PageSizeColumn).toUInt(), showsInstalled ? 6u : 7u);
    QCOMPARE(cell(EffectManager::SelectColumn).toBool(), checked);
    QCOMPARE(cell(EffectManager::LockColumn).toBool(), false);
    QCOMPARE(cell(EffectManager::NameColumn).toString(), QStringLiteral("Chorus"));
    QCOMPARE(cell(EffectManager::TypeColumn).toString(), QStringLiteral("Modulation"));
    // ColumnCount is one past the last column and must give an invalid value.
    QVERIFY(!cell(EffectManager::ColumnCount).isValid());
}

void tst_EffectModelRoles::rowWithoutCurrentFile()
{
    setCurrentModel(DeviceManager::G3n, true);
    EffectFile *file = m_catalogue->file(QStringLiteral("Gone"), 0x01000040, QStringLiteral("1.00"), 3,
                                         {DeviceManager::G3n});
    Effect *effect = m_catalogue->effect(QStringLiteral("Delay"), {}, {file});
    // File number -1 leaves the row without a current file, although the effect still has one in
    // its list.
    effect->setCurrentEffectFileNumber(-1);
    effect->setVersionInDevice(QStringLiteral("0.90"));
    effect->setPageSizeInDevice(4);
    EffectModel *model = makeModel(2);
    model->addEffect(effect);
    const QModelIndex row = model->index(0, 0);
    // The name falls back to an empty string, while icon and index give no value at all.
    QCOMPARE(model->data(row, EffectModel::NameRole).toString(), QString());
    QVERIFY(!model->data(row, EffectModel::IconFileRole).isValid());
    QVERIFY(!model->data(row, EffectModel::CurrentEffectFileIndexRole).isValid());
    QCOMPARE(model->data(row, EffectModel::EffectPageSizeWithDependenciesRole).toInt(), 0);
    // Version and page size still come from the device, 0.90 and 4, and not from the file in the
    // list, which has 1.00 and 3.
    QCOMPARE(model->data(model->index(0, EffectManager::VersionColumn), EffectModel::DisplayRole).toString(),
             QStringLiteral("0.90"));
    QCOMPARE(model->data(model->index(0, EffectManager::PageSizeColumn), EffectModel::DisplayRole).toUInt(),
             4u);
    QCOMPARE(model->data(model->index(0, EffectManager::IndexColumn), EffectModel::DisplayRole).toString(),
             QString());
    // The row cannot be checked while it has no current file, and the model reports the refusal.
    QVERIFY(!model->setData(row, true, EffectModel::CheckedRole));
}

void tst_EffectModelRoles::additionalFileColumn_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<bool>("needZir");
    QTest::addColumn<QString>("expected");
    const QString bass = QStringLiteral("CMN_BASS.ZDL");
    const QString drive = QStringLiteral("CMN_DRV.ZDL");
    // The drive file is listed first, yet the text is the fixed "CMN_BD"; the order of the
    // dependencies does not matter.
    QTest::newRow("gen1 both") << 1 << QStringList{drive, bass} << false << "CMN_BD";
    QTest::newRow("gen1 bass") << 1 << QStringList{bass} << false << "CMN_BASS";
    QTest::newRow("gen1 drive") << 1 << QStringList{drive} << false << "CMN_DRV";
    // The names are compared with their case, so a lower-case dependency shows nothing here.
    QTest::newRow("gen1 other case") << 1 << QStringList{QStringLiteral("cmn_drv.zdl")} << false << "";
    QTest::newRow("gen1 zir is not shown") << 1 << QStringList{} << true << "";
    // The second generation uses the same column for the ZIR mark and ignores the CMN files in it.
    QTest::newRow("gen2 zir") << 2 << QStringList{drive} << true << "ZIR";
    QTest::newRow("gen2 none") << 2 << QStringList{drive} << false << "";
}

void tst_EffectModelRoles::additionalFileColumn()
{
    QFETCH(int, generation);
    QFETCH(QStringList, dependencies);
    QFETCH(bool, needZir);
    QFETCH(QString, expected);
    EffectFile *file =
        m_catalogue->file(QStringLiteral("Fx"), 1, QStringLiteral("1.00"), 1, {DeviceManager::MS_50G});
    for (const QString &name : dependencies)
        file->addDependency(name);
    file->setNeedZir(needZir);
    EffectModel *model = makeModel(uchar(generation));
    model->addEffect(m_catalogue->effect(QStringLiteral("Drive"), {}, {file}));
    QCOMPARE(
        model->data(model->index(0, EffectManager::AdditinalFileColumn), EffectModel::DisplayRole).toString(),
        expected);
    // The role returns the complete list in the order it was added, for both generations and
    // whatever the column shows.
    QCOMPARE(model->data(model->index(0, 0), EffectModel::CurrentEffectFileDependenciesRole).toStringList(),
             dependencies);
}

void tst_EffectModelRoles::headersAndFlags()
{
    EffectModel *gen1 = makeModel(1);
    EffectModel *gen2 = makeModel(2);
    // Listed in column order, since the position in this list is used as the section number.
    const QStringList texts = {
        QStringLiteral("Select"), QStringLiteral("Lock"), QStringLiteral("Name"),
        QStringLiteral("Index"),  QStringLiteral("Type"), QStringLiteral("Version"),
        QStringLiteral("Size"),   QStringLiteral("CMN"),  QStringLiteral("Description")};
    for (int section = 0; section < texts.size(); ++section)
        QCOMPARE(gen1->headerData(section, Qt::Horizontal).toString(), texts.at(section));
    // The one header compared for both generations: "CMN" in the first, "ZIR" in the second.
    QCOMPARE(gen2->headerData(EffectManager::AdditinalFileColumn, Qt::Horizontal).toString(),
             QStringLiteral("ZIR"));
    // Nine columns are numbered 0 to 8, so 9 is the first one without a header. Vertical headers
    // and roles other than the default give nothing either.
    QVERIFY(!gen1->headerData(9, Qt::Horizontal).isValid());
    QVERIFY(!gen1->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!gen1->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(gen1->columnCount(), 9);
    QCOMPARE(gen1->columnCount(gen1->index(0, 0)), 9);

    // An effect without files is enough here; the flags do not depend on a current file.
    gen1->addEffect(m_catalogue->effect(QStringLiteral("Drive"), {}, {}));
    QVERIFY(gen1->flags(gen1->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(gen1->flags(gen1->index(0, 0)) & Qt::ItemIsEnabled);
    QCOMPARE(gen1->flags(QModelIndex()), Qt::NoItemFlags);
}

void tst_EffectModelRoles::descriptionByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("expected");
    QTest::newRow("english") << "en_EN"
                             << "Russian text"
                             << "English text";
    QTest::newRow("russian") << "ru_RU"
                             << "Russian text"
                             << "Russian text";
    // An empty Russian text falls back to the English one, so the cell does not stay blank.
    QTest::newRow("russian, none given") << "ru_RU"
                                         << ""
                                         << "English text";
    // The language name must match exactly; in another case it counts as not Russian.
    QTest::newRow("language name in other case") << "RU_ru"
                                                 << "Russian text"
                                                 << "English text";
}

void tst_EffectModelRoles::descriptionByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, russian);
    QFETCH(QString, expected);
    AppGlobalVariables::instance()->setTranslatorName(language);
    Effect *effect = m_catalogue->effect(QStringLiteral("Drive"), {}, {});
    effect->setDescriptionEng(QStringLiteral("English text"));
    effect->setDescriptionRus(russian);
    EffectModel *model = makeModel(1);
    model->addEffect(effect);
    QCOMPARE(model->data(model->index(0, 0), EffectModel::DescriptionRole).toString(), expected);
    // The Description column must show the same text as the role.
    QCOMPARE(
        model->data(model->index(0, EffectManager::DescriptionColumn), EffectModel::DisplayRole).toString(),
        expected);
}

void tst_EffectModelRoles::currentFileNameFollowsShrinkedOption()
{
    setCurrentModel(DeviceManager::MS_50G, false);
    EffectFile *file =
        m_catalogue->file(QStringLiteral("Comp"), 1, QStringLiteral("1.00"), 5, {DeviceManager::MS_50G});
    file->setFileName(QStringLiteral("effects_zdl/full/COMP.ZDL"));
    // The last value is the page size of the small file, the 1 expected below against the 5 of the
    // full one.
    file->setShrinkedFile({QStringLiteral("effects_zdl/small/COMP_SH.ZDL"), 4000, 1});
    EffectModel *model = makeModel(1);
    model->addEffect(m_catalogue->effect(QStringLiteral("Dynamics"), {}, {file}));
    const QModelIndex row = model->index(0, 0);
    // The role gives the bare file name; the folders in front of it are cut off.
    QCOMPARE(model->data(row, EffectModel::CurrentEffectFileNameRole).toString(), QStringLiteral("COMP.ZDL"));
    QCOMPARE(model->data(row, EffectModel::CurrentEffectFilePageSizeRole).toUInt(), 5u);
    // Row and file stay untouched. The option is looked up when the data is read, so the next
    // request gives the small file's name and size.
    AppGlobalVariables::instance()->setWriteShrinkedEffects(true);
    QCOMPARE(model->data(row, EffectModel::CurrentEffectFileNameRole).toString(),
             QStringLiteral("COMP_SH.ZDL"));
    QCOMPARE(model->data(row, EffectModel::CurrentEffectFilePageSizeRole).toUInt(), 1u);
}

void tst_EffectModelRoles::leavingNormalModeReannouncesTheTable()
{
    // Normal mode must be on first, or switching it off below would be no change.
    setCurrentModel(DeviceManager::G3n, true);
    EffectModel *model = makeModel(2);
    // A list without rows, which has to stay silent when the mode changes.
    EffectModel *empty = makeModel(1);
    for (int i = 0; i < 3; ++i)
        model->addEffect(m_catalogue->effect(QStringLiteral("Drive"), {}, {}));
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QSignalSpy emptyChanges(empty, &QAbstractItemModel::dataChanged);
    AppGlobalVariables::instance()->setIsNormalMode(false);
    // The number of signals is left open; the last one has to cover the whole table.
    QVERIFY(!changes.isEmpty());
    const QList<QVariant> last = changes.last();
    QCOMPARE(last.at(0).toModelIndex(), model->index(0, 0));
    // Three rows and nine columns make (2, 8) the bottom right cell.
    QCOMPARE(last.at(1).toModelIndex(), model->index(2, 8));
    QCOMPARE(last.at(2).value<QVector<int>>(),
             QVector<int>({EffectModel::CurrentEffectFileIndexRole, EffectModel::DisplayRole}));
    QCOMPARE(emptyChanges.count(), 0);
}

void tst_EffectModelRoles::roleNamesAndInvalidRequests()
{
    EffectModel *model = makeModel(2);
    const QHash<int, QByteArray> names = model->roleNames();
    // The roles run without a gap from 257, one above Qt::UserRole, to 302, which makes 46. A new
    // role needs a name and new limits here.
    QCOMPARE(names.size(), 302 - 257 + 1);
    for (int role = 257; role <= 302; ++role)
        QVERIFY2(names.contains(role), qPrintable(QString::number(role)));
    QCOMPARE(names.value(EffectModel::IndexInDeviceRole), QByteArray("indexInDevice"));
    QCOMPARE(names.value(EffectModel::DisplayRole), QByteArray("display"));
    // A set drops duplicates, so equal sizes prove that no two roles share a name.
    QCOMPARE(QSet<QByteArray>(names.cbegin(), names.cend()).size(), names.size());

    model->addEffect(m_catalogue->effect(QStringLiteral("Drive"), {}, {}));
    // 256 and 303 are the neighbours just outside the role range.
    QVERIFY(!model->data(model->index(0, 0), 256).isValid());
    QVERIFY(!model->data(model->index(0, 0), 303).isValid());
    QVERIFY(!model->data(model->index(1, 0), EffectModel::TypeRole).isValid());
    QCOMPARE(model->data(model->index(0, 0), EffectModel::TypeRole).toString(), QStringLiteral("Drive"));
    EffectModel *other = makeModel(2);
    other->addEffect(m_catalogue->effect(QStringLiteral("Delay"), {}, {}));
    // Row 0 and column 0 exist in both lists, so the position looks valid; the index is refused
    // because it belongs to another model.
    QVERIFY(!model->data(other->index(0, 0), EffectModel::TypeRole).isValid());
    QVERIFY(!model->setData(other->index(0, 0), true, EffectModel::LockedRole));
    // The list is flat, so a row has no children.
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);

    // A row without an effect record answers nothing and takes no change.
    model->addEffect(nullptr);
    const QModelIndex empty = model->index(1, 0);
    QVERIFY(!model->data(empty, EffectModel::NameRole).isValid());
    QVERIFY(!model->setData(empty, true, EffectModel::CheckedRole));
    // setChecked() returns nothing, so the point of this call and the next is that they get past
    // the missing effect. The lookups after them must skip it too.
    model->setChecked(empty, true);
    model->recountAll();
    QCOMPARE(model->currentEffectFile(1), nullptr);
    QCOMPARE(model->rowForEffectIndex(0x01000000, QString()), -1);
    QCOMPARE(model->legacyNames(1), QStringList());
}

// A core application is enough, since the icons are handled as file names and urls and nothing is
// drawn.
QTEST_GUILESS_MAIN(tst_EffectModelRoles)
#include "tst_EffectModelRoles.moc"
