#pragma once

#include "catalogue/TypeInDeviceInfo.h"
#include "device/DeviceManager.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class Effect;
class EffectFile;
class EffectModel;
class FilterModel;
class QAbstractItemModel;
class QFile;
class QJsonValue;

// The effect catalogue singleton. It owns one model set per effect generation (the list model of
// every effect, its filter lists, proxy chain and lookup tables), built once from the built-in
// catalogues, and exposes the set of the current generation to the user interface. When a catalogue
// cannot be read the manager has no current set: its properties are null and its commands do nothing.
class EffectManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(EffectModel *effectModel READ effectModel NOTIFY effectModelChanged)
    Q_PROPERTY(
        QAbstractItemModel *effectFilteredByDeviceAndTypeProxyModel READ
            effectFilteredByDeviceAndTypeProxyModel NOTIFY effectFilteredByDeviceAndTypeProxyModelChanged)
    Q_PROPERTY(QAbstractItemModel *effectFilteredByDeviceAndTypeTableProxyModel READ
                   effectFilteredByDeviceAndTypeTableProxyModel NOTIFY
                       effectFilteredByDeviceAndTypeTableProxyModelChanged)
    Q_PROPERTY(QVector<QSortFilterProxyModel *> effectFilteredByTypeModels READ effectFilteredByTypeModels
                   NOTIFY effectFilteredByTypeModelsChanged)
    Q_PROPERTY(FilterModel *filterDeviceModel READ filterDeviceModel NOTIFY filterDeviceModelChanged)
    Q_PROPERTY(FilterModel *filterTypeModel READ filterTypeModel NOTIFY filterTypeModelChanged)
    Q_PROPERTY(QAbstractItemModel *filterFilteredByTypeModel READ filterFilteredByTypeModel NOTIFY
                   filterFilteredByTypeModelChanged)
    Q_PROPERTY(QHash<uint, int> *effectIndexHash READ effectIndexHash NOTIFY effectIndexHashChanged)
    Q_PROPERTY(QHash<QString, int> *effectInDeviceFileNameHash READ effectInDeviceFileNameHash NOTIFY
                   effectInDeviceFileNameHashChanged)
    Q_PROPERTY(
        QHash<uchar, QByteArray> *flstUnknownEffects READ flstUnknownEffects NOTIFY flstUnknownEffectsChanged)

public:
    // The pending action of an effect in the next normal-mode write.
    enum Action
    {
        UndefinedAction = 0,
        NoneAction,
        UploadAction,
        UpdateAction,
        DeleteAction
    };
    Q_ENUM(Action)

    // The columns of the effects table.
    enum Column
    {
        SelectColumn = 0,
        LockColumn,
        NameColumn,
        IndexColumn,
        TypeColumn,
        VersionColumn,
        PageSizeColumn,
        AdditinalFileColumn,
        DescriptionColumn,
        ColumnCount
    };
    Q_ENUM(Column)

    // The byte sizes of the bundles' default ZIC files, given to effect files that name none.
    static constexpr int defaultSingleZicFileByteSize = 952;
    static constexpr int defaultDualZicFileByteSize = 2600;

    // Where the four built-in catalogues are read from.
    struct Catalogues
    {
        QString zdlEffects = QStringLiteral(":/effects_zdl/effects_zdl.json");
        QString zdlDependencies = QStringLiteral(":/effects_zdl/dependencies_zdl.json");
        QString zd2Effects = QStringLiteral(":/effects_zd2/effects_zd2.json");
        QString zd2CommonFiles = QStringLiteral(":/effects_zd2/common_zd2.json");
    };

    static EffectManager *instance();
    // The program has one manager, from instance(); tests build others over catalogues of their own.
    // A manager that is destroyed frees every record it created.
    explicit EffectManager(const Catalogues &catalogues, QObject *parent = nullptr);
    ~EffectManager() override;

    // The current set; null (and an empty vector) when the set-up failed.
    EffectModel *effectModel() const;
    QAbstractItemModel *effectFilteredByDeviceAndTypeProxyModel() const;
    QAbstractItemModel *effectFilteredByDeviceAndTypeTableProxyModel() const;
    QVector<QSortFilterProxyModel *> effectFilteredByTypeModels() const;
    FilterModel *filterDeviceModel() const;
    FilterModel *filterTypeModel() const;
    QAbstractItemModel *filterFilteredByTypeModel() const;
    QHash<uint, int> *effectIndexHash() const;
    QHash<QString, int> *effectInDeviceFileNameHash() const;
    QHash<uchar, QByteArray> *flstUnknownEffects() const;

    // The list model and the name table of one generation's set, whichever set is current.
    EffectModel *effectModel(uchar generation) const;
    const QSet<QString> &usedInDeviceFileNames(uchar generation) const;

    // The catalogue readers: each reads one file in one pass into the model (and the row tables) and
    // fails, with a log line and nothing added, only when the file cannot be opened or parsed or its
    // root is not an array.
    static bool readEffectCatalogue(const QString &path, EffectModel *model,
                                    QHash<uint, int> *effectIndexHash,
                                    QHash<QString, int> *effectInDeviceFileNameHash,
                                    QSet<QString> *usedInDeviceFileNames);
    static bool readZdlDependencies(const QString &path, EffectModel *model);
    static bool readZd2CommonFiles(const QString &path, EffectModel *model);

    // "0x" followed by the index as eight upper-case hexadecimal digits.
    static QString effectIndexHex(quint32 index);
    // The default in-device name of a folder effect file: its base name without version marks, at
    // most eight characters, a point and the suffix, in upper case.
    static QString parseFileNameVersion(const QString &fileName);
    // The default in-device name of the file when `used` lacks it, else the first free "XXXXXX^c.SFX";
    // empty (and a log line) when all 36 are taken. Adds nothing to `used`.
    static QString freeInDeviceFileName(const QString &path, const QSet<QString> &used);
    // The local path of a file URL or of a plain path; empty for a URL of another scheme.
    static QString localPathFromUrl(const QString &url);

    static QHash<QString, TypeInDeviceInfo> buildZdlTypeInDeviceTable();
    static QHash<QString, TypeInDeviceInfo> buildZd2TypeInDeviceTable();
    // The constant type table of generation 1 or 2, built on first use; null for any other generation.
    static const QHash<QString, TypeInDeviceInfo> *typeInDeviceTable(uchar generation);
    // The model's type number of a code, with the row "UNKNOWN" standing in for a code without a row.
    static bool typeInDeviceNumber(uchar generation, const QString &typeInDevice,
                                   DeviceManager::DeviceNumber device, uchar *number);
    // The display type of a code's row; empty when the code has no row.
    static QString typeForTypeInDevice(uchar generation, const QString &typeInDevice);

    // The per-type proxy of one type group over the device proxy; the type name is matched literally.
    static QSortFilterProxyModel *createTypeProxy(QAbstractItemModel *source, const QString &typeName);
    // Adds the type filter "Other" and its per-type proxy, each when missing, once the model holds an
    // effect of type "Other".
    static void addOtherTypeFilter(QAbstractItemModel *model, FilterModel *typeFilters,
                                   QAbstractItemModel *deviceProxy,
                                   QVector<QSortFilterProxyModel *> *typeProxies);

    // --- user effect folders, effect files and their icons ---------------------------------------------
    // Folder readers: run once at start-up when the settings ask for them; true when the folder held at
    // least one effect file candidate.
    bool readZdlEffectsFromFolder();
    bool readZdlDependencyFromFolder(const QString &folder);
    bool readZd2EffectsFromFolder();
    static void readZdlSidecarJson(const QString &jsonPath, Effect *effect, EffectFile *file);
    // Validate one open effect file and fill the fresh records; false when the file is refused. The
    // static forms take the set of in-device names already taken.
    bool parseZdlFile(QFile *file, Effect *effect, EffectFile *effectFile);
    bool parseZd2File(QFile *file, Effect *effect, EffectFile *effectFile);
    static bool parseZdlFile(QFile *file, Effect *effect, EffectFile *effectFile, const QSet<QString> &used);
    static bool parseZd2File(QFile *file, Effect *effect, EffectFile *effectFile, const QSet<QString> &used);
    static void addZdlFolderSupportedDevices(EffectFile *effectFile);
    static void addZd2FolderSupportedDevices(EffectFile *effectFile);
    // The four bytes from `at` on as an unsigned little-endian number; 0 when fewer than four are there.
    static quint32 uint32FromLittleEndian(const QByteArray &bytes, int at = 0);
    // The four bytes at `bytes` as an unsigned little-endian number; the caller has checked they are there.
    static quint32 uint32FromLittleEndian(const uchar *bytes);
    // Icons as PNG data URLs ("data:image/png;base64,..."), empty when no picture can be made.
    static QString iconFromZdlElf(const QByteArray &zdl);
    static QString iconFromZd2Elf(const QByteArray &zd2);
    static QString imageToDataUrl(const QByteArray &bmp);
    static QString pngFileToDataUrl(const QString &path);
    // Decodes a ZIC file: "ok" with the URL of icon 1 and the icon count (1 or 2), else the reason.
    static QString decodeZic(const QByteArray &zic, QString *url, int *iconCount);
    // Reads a ZIC companion of a folder effect file; expected count 0 accepts either kind. On success
    // it sets the file's single or dual ZIC fields and the matching URL.
    static bool readZicFile(const QString &path, int expectedCount, EffectFile *effectFile,
                            QString *singleIconUrl, QString *dualIconUrl);
    // The companion of an effect file: the file in `folder` named `baseName` + `suffix` (letter case
    // aside, the name compared literally); empty when there is none.
    static QString findFileInFolder(const QString &folder, const QString &baseName, const QString &suffix);
    // --- end of user effect folders ------------------------------------------------------------------

    // Lookups of the device jobs on the generation-2 set. Callable from a worker thread: they run in the
    // manager's thread, which runs an event loop while a job works, and the caller waits for them.
    int installedEffectRow(const QString &name, uint effectIndex);
    bool reassignConflictingFolderFileName(const QString &inDeviceFileName, int skipRow);

    // Checks or unchecks every visible, unlocked and available effect of the current set.
    void setCheckedOfVisibleEffects(bool checked);

signals:
    void effectModelChanged();
    void effectFilteredByDeviceAndTypeProxyModelChanged();
    void effectFilteredByDeviceAndTypeTableProxyModelChanged();
    void effectFilteredByTypeModelsChanged();
    void filterDeviceModelChanged();
    void filterTypeModelChanged();
    void filterFilteredByTypeModelChanged();
    void filterLoadFromFile();
    void checkedEffectsPageSizeChanged();
    void effectIndexHashChanged();
    void effectInDeviceFileNameHashChanged();
    void flstUnknownEffectsChanged();

public slots:
    void selectAllVisibleEffects();
    void unselectAllVisibleEffects();
    void selectAllVisibleEffectsInGroup(int modelNumber);
    void unselectAllVisibleEffectsInGroup(int modelNumber);
    void lockAllVisibleEffectsInGroup(int modelNumber);
    void unlockAllVisibleEffectsInGroup(int modelNumber);
    void recountCheckedEffectsPageSize();
    void changeEffectModel();
    void clearModel();
    QString getFileNameFromFullPath(const QString &filePath) const;
    QString getFullFileNameFromUrl(const QString &filePath) const;
    QString getPathFromFullFileName(const QString &fileName) const;
    QString checkFolderExist(const QString &filePath) const;
    bool checkFileExist(const QString &filePath) const;
    void refreshZdlIconPriority();
    void setZdlIconPriority(int priority);
    void setZd2IconPriority(int priority);
    // Whether a change of the effect model touched the selection or the locks.
    bool isCheckedOrLockedRoles(const QVector<int> &roles) const;

private:
    struct ModelSet;

    bool initZdlEffects(const Catalogues &catalogues);
    bool initZd2Effects(const Catalogues &catalogues);
    void refreshForCurrentDevice();
    ModelSet *currentSet() const { return m_current.load(); }
    // A member of the current set; null without one.
    template <typename T> T *ofCurrentSet(T ModelSet::*member) const;
    ModelSet *setOfGeneration(uchar generation) const;
    QAbstractItemModel *currentTypeProxy(int modelNumber) const;
    void setCheckedOfVisibleEffectsInGroup(bool checked, int modelNumber);
    void setLockedOfVisibleEffectsInGroup(bool locked, int modelNumber);
    void setIconPriority(uchar generation, int priority);

    // --- user effect folders (private) ------------------------------------------------------------------
    struct FolderRead;
    bool readEffectsFromFolder(FolderRead &read, const QString &filter);
    // Reads the folders the settings ask for and adds their filters to the sets.
    void readUserFolders();
    // --- end of user effect folders (private) -----------------------------------------------------------

    std::unique_ptr<ModelSet> m_zdl;
    std::unique_ptr<ModelSet> m_zd2;
    // The current-set view: which set the properties return, switched in the GUI thread and read by
    // the device jobs from theirs.
    std::atomic<ModelSet *> m_current{nullptr};
    // Both sets were built; without them the manager follows no change and has no current set.
    bool m_ready = false;

    // --- effect-list files: saving, reading and probing a generation's list, and clearing it ---------
    // (definitions in EffectManagerLists.cpp)
public slots:
    // The file is a file URL (or a local path). Each gives "Ok" or a translated error text; a save
    // either replaces the file whole or leaves it as it was, and a read either replaces the marks of
    // every row of the list or changes nothing.
    QString saveEffectListToFile(const QString &fileName, uchar generation);
    // A ".lst" file is an old INI list of generation 1; any other file is JSON and goes to the list
    // of the generation it names (or `generation` when it names none).
    QString readEffectListFromFile(const QString &fileName, uchar generation);
    // 1 or 2, the generation of the list the file holds; 0 when it cannot tell.
    uchar effectListFileGeneration(const QString &fileName);
    // Clears the generation's list. In normal mode, for the current generation and NoneAction, it only
    // unchecks the visible, unlocked effects and keeps what was read from the pedal. Callable from a
    // device job's worker thread: the change is handed to the manager's thread, which must run an
    // event loop meanwhile.
    void clearEffectList(uchar generation, EffectManager::Action effectAction);

public:
    // The two readers behind readEffectListFromFile: a JSON list into the list of `generation` (a list
    // of the other generation is refused), and an old INI list into the generation-1 list.
    QString readEffectListJson(const QString &fileName, uchar generation);
    QString readEffectListLst(const QString &fileName);
    // Whether an entry of a list file is an object with the booleans "Checked" and "Locked".
    static bool isValidEffectListEntry(const QJsonValue &entry);
    // The effect names of the old INI lists, whose keys 1 to 234 stand for them in this order.
    static QStringList legacyListNames();

private:
    // The marks that a list file gives one row.
    struct ListEntry;
    // Replaces the marks of every row of the generation's list by the entries (one per row).
    QString applyEffectList(uchar generation, const QVector<ListEntry> &entries);
    void clearEffectListHere(uchar generation, EffectManager::Action effectAction);

    const QStringList m_legacyListNames = legacyListNames();
};
