#pragma once

#include "catalogue/EffectManager.h"
#include "device/DeviceManager.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QSet>
#include <QVector>

class BaseFile;
class Effect;
class EffectDependencyFile;
class EffectFile;

// The list model of one effect generation: one row per Effect (not owned), the counters of the
// selection and of the pending write that the memory gauge and the write checks read, and the
// generation's dependency files (owned) and common files (not owned).
class EffectModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int allEffectsCount READ allEffectsCount NOTIFY allEffectsCountChanged)
    Q_PROPERTY(int checkedEffectsCount READ checkedEffectsCount NOTIFY checkedEffectsCountChanged)
    Q_PROPERTY(int checkedEffectFilesCount READ checkedEffectFilesCount NOTIFY checkedEffectFilesCountChanged)
    Q_PROPERTY(uint dependenciesFilesCount READ dependenciesFilesCount NOTIFY dependenciesFilesCountChanged)
    Q_PROPERTY(
        uint otherFilesInFsCountOnline READ otherFilesInFsCountOnline NOTIFY otherFilesInFsCountOnlineChanged)
    Q_PROPERTY(int checkedEffectsPageSize READ checkedEffectsPageSize NOTIFY checkedEffectsPageSizeChanged)
    Q_PROPERTY(int checkedEffectsPageSizeOnline READ checkedEffectsPageSizeOnline NOTIFY
                   checkedEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forUploadEffectsCountOnline READ forUploadEffectsCountOnline NOTIFY
                   forUploadEffectsCountOnlineChanged)
    Q_PROPERTY(int forUploadEffectFilesCountOnline READ forUploadEffectFilesCountOnline NOTIFY
                   forUploadEffectFilesCountOnlineChanged)
    Q_PROPERTY(int forUploadEffectsPageSizeOnline READ forUploadEffectsPageSizeOnline NOTIFY
                   forUploadEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forDeleteEffectsCountOnline READ forDeleteEffectsCountOnline NOTIFY
                   forDeleteEffectsCountOnlineChanged)
    Q_PROPERTY(int forDeleteEffectFilesCountOnline READ forDeleteEffectFilesCountOnline NOTIFY
                   forDeleteEffectFilesCountOnlineChanged)
    Q_PROPERTY(int forDeleteEffectsPageSizeOnline READ forDeleteEffectsPageSizeOnline NOTIFY
                   forDeleteEffectsPageSizeOnlineChanged)
    Q_PROPERTY(int forUpdateEffectsCountOnline READ forUpdateEffectsCountOnline NOTIFY
                   forUpdateEffectsCountOnlineChanged)
    Q_PROPERTY(int forUpdateEffectFilesCountOnline READ forUpdateEffectFilesCountOnline NOTIFY
                   forUpdateEffectFilesCountOnlineChanged)
    Q_PROPERTY(int forUpdateEffectsPageSizeDeltaOnline READ forUpdateEffectsPageSizeDeltaOnline NOTIFY
                   forUpdateEffectsPageSizeDeltaOnlineChanged)

public:
    enum Roles
    {
        NameRole = 257,
        TypeRole,
        IconFileRole,
        IconFileUrlRole,
        DescriptionRole,
        DescriptionEngRole,
        DescriptionRusRole,
        DevicesContainRole,
        CheckedRole,
        LockedRole,
        CheckedEffectsCountRole,
        CheckedEffectFilesCountRole,
        DependenciesFilesCountRole,
        OtherFilesInFsCountOnlineRole,
        CheckedEffectsPageSizeRole,
        CheckedEffectsPageSizeOnlineRole,
        ForUploadEffectsCountOnlineRole,
        ForUploadEffectFilesCountOnlineRole,
        ForUploadEffectsPageSizeOnlineRole,
        ForDeleteEffectsCountOnlineRole,
        ForDeleteEffectFilesCountOnlineRole,
        ForDeleteEffectsPageSizeOnlineRole,
        ForUpdateEffectsCountOnlineRole,
        ForUpdateEffectFilesCountOnlineRole,
        ForUpdateEffectsPageSizeDeltaOnlineRole,
        EffectPageSizeWithDependenciesRole,
        NeedZirRole,
        IsFromResourceRole,
        AvailableRole,
        FileNameInDeviceRole,
        VersionInDeviceRole,
        ByteSizeInDeviceRole,
        PageSizeInDeviceRole,
        VersionUpdateAvailableRole,
        SmallSizeUpdateAvailableRole,
        SkipVersionUpdateRole,
        SkipSmallSizeUpdateRole,
        CurrentEffectFileNumberRole,
        CurrentEffectFileNameRole,
        CurrentEffectFileIndexRole,
        CurrentEffectFileVersionRole,
        CurrentEffectFilePageSizeRole,
        CurrentEffectFileDependenciesRole,
        ActionRole,
        DisplayRole,
        IndexInDeviceRole
    };

    // The ten counters that follow the selection and the pending actions, kept in one record so that
    // a row's share can be added and taken away as a whole.
    struct PageCounters
    {
        int checkedEffectsCount = 0;
        int dependenciesFilesCount = 0;
        int checkedEffectsPageSize = 0;
        int checkedEffectsPageSizeOnline = 0;
        int forUploadEffectsCountOnline = 0;
        int forUploadEffectsPageSizeOnline = 0;
        int forDeleteEffectsCountOnline = 0;
        int forDeleteEffectsPageSizeOnline = 0;
        int forUpdateEffectsCountOnline = 0;
        int forUpdateEffectsPageSizeDeltaOnline = 0;
    };

    // Generation 1 or 2 serves that generation; 0 follows the current generation.
    explicit EffectModel(QObject *parent = nullptr, uchar generation = 0);
    ~EffectModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addEffect(Effect *effect);
    void refreshIcons();
    // An unavailable effect is marked directly, without counting; an available one goes through setData.
    void setChecked(const QModelIndex &index, bool checked);

    void addDependency(const QString &inDeviceFileName, EffectDependencyFile *file);
    EffectDependencyFile *dependency(const QString &inDeviceFileName) const;
    const QMap<QString, EffectDependencyFile *> &dependencies() const { return m_dependencies; }
    void addCommonFile(const QString &inDeviceFileName, BaseFile *file);
    BaseFile *commonFile(const QString &inDeviceFileName) const;
    const QMap<QString, BaseFile *> &commonFiles() const { return m_commonFiles; }

    uchar generation() const;
    DeviceManager::DeviceNumber deviceIndex() const;
    bool isOnline() const;

    // Lookups by row; a bad row gives null, -1 or an empty value.
    Effect *effect(int row) const { return effectAt(row); }
    EffectFile *currentEffectFile(int row) const;
    EffectFile *preferredEffectFile(int row, DeviceManager::DeviceNumber device) const;
    int rowForEffectIndex(quint32 effectIndex, const QString &name) const;
    int resourceRowForEffectIndex(quint32 effectIndex, const QString &name,
                                  DeviceManager::DeviceNumber device) const;
    QStringList legacyNames(int row) const;
    QStringList names(int row) const;
    int groupInDevice(int row) const;
    void setGroupInDevice(int row, int group);
    // Marks the pedal's copy of the row's effect as cut short; an installed, checked row then stays an
    // update in every recount, until its files are written or deleted.
    void setCutInDevice(int row, bool cut);
    QHash<QString, int> companionFilesInDevice(int row) const;
    void setCompanionFilesInDevice(int row, const QHash<QString, int> &files);

    // The full recount of selection, actions and every counter, and the recount of the file counters.
    void recountAll();
    void recountFiles();
    int selectEffectFileForDevice(const QModelIndex &index);

    // The icon priorities live in memory: read from the settings store at construction and on every
    // icon refresh, so that data() never reads the store.
    static void loadIconPriorities();
    static int iconPriority(uchar generation);

    int allEffectsCount() const { return m_allEffectsCount; }
    int checkedEffectsCount() const { return m_counters.checkedEffectsCount; }
    int checkedEffectFilesCount() const { return m_checkedEffectFilesCount; }
    uint dependenciesFilesCount() const { return uint(m_counters.dependenciesFilesCount); }
    uint otherFilesInFsCountOnline() const { return m_otherFilesInFsCountOnline; }
    int checkedEffectsPageSize() const { return m_counters.checkedEffectsPageSize; }
    int checkedEffectsPageSizeOnline() const { return m_counters.checkedEffectsPageSizeOnline; }
    int forUploadEffectsCountOnline() const { return m_counters.forUploadEffectsCountOnline; }
    int forUploadEffectFilesCountOnline() const { return m_forUploadEffectFilesCountOnline; }
    int forUploadEffectsPageSizeOnline() const { return m_counters.forUploadEffectsPageSizeOnline; }
    int forDeleteEffectsCountOnline() const { return m_counters.forDeleteEffectsCountOnline; }
    int forDeleteEffectFilesCountOnline() const { return m_forDeleteEffectFilesCountOnline; }
    int forDeleteEffectsPageSizeOnline() const { return m_counters.forDeleteEffectsPageSizeOnline; }
    int forUpdateEffectsCountOnline() const { return m_counters.forUpdateEffectsCountOnline; }
    int forUpdateEffectFilesCountOnline() const { return m_forUpdateEffectFilesCountOnline; }
    int forUpdateEffectsPageSizeDeltaOnline() const { return m_counters.forUpdateEffectsPageSizeDeltaOnline; }

    void setAllEffectsCount(int count);
    void setCheckedEffectsCount(int count);
    void setDependenciesFilesCount(uint count);
    void setOtherFilesInFsCountOnline(uint count);
    void setCheckedEffectsPageSize(int pages);
    void setCheckedEffectsPageSizeOnline(int pages);
    void setForUploadEffectsCountOnline(int count);
    void setForUploadEffectsPageSizeOnline(int pages);
    void setForDeleteEffectsCountOnline(int count);
    void setForDeleteEffectsPageSizeOnline(int pages);
    void setForUpdateEffectsCountOnline(int count);
    void setForUpdateEffectsPageSizeDeltaOnline(int pages);

signals:
    void allEffectsCountChanged();
    void checkedEffectsCountChanged();
    void checkedEffectFilesCountChanged();
    void dependenciesFilesCountChanged();
    void otherFilesInFsCountOnlineChanged();
    void checkedEffectsPageSizeChanged();
    void forUploadEffectsCountOnlineChanged();
    void forUploadEffectFilesCountOnlineChanged();
    void forUploadEffectsPageSizeOnlineChanged();
    void checkedEffectsPageSizeOnlineChanged();
    void forDeleteEffectsCountOnlineChanged();
    void forDeleteEffectFilesCountOnlineChanged();
    void forDeleteEffectsPageSizeOnlineChanged();
    void forUpdateEffectsCountOnlineChanged();
    void forUpdateEffectFilesCountOnlineChanged();
    void forUpdateEffectsPageSizeDeltaOnlineChanged();

private:
    // What one row adds to the counters, and the file whose dependency files it holds.
    struct RowShare
    {
        PageCounters counters;
        const EffectFile *dependencyHolder = nullptr;
    };

    Effect *effectAt(const QModelIndex &index) const;
    Effect *effectAt(int row) const;
    static EffectFile *currentFileOf(const Effect *effect);
    EffectFile *bestFileFor(const Effect *effect, DeviceManager::DeviceNumber device) const;
    QVariant displayData(const QModelIndex &index, const Effect *effect, const EffectFile *file) const;
    QString iconFileUrl(const Effect *effect, const EffectFile *file) const;
    QString effectIndexText(const Effect *effect, const EffectFile *file) const;
    bool installedCopyStays(const Effect *effect) const;
    int pageSizeWithDependencies(const EffectFile *file) const;

    EffectManager::Action derivedAction(const Effect *effect, const EffectFile *file, bool *newer,
                                        bool *smaller) const;
    RowShare rowShare(int row, bool online) const;
    void takeDependencies(const EffectFile *file, int step, bool online);
    // Runs a change of one row's state and keeps the counters equal to the sums over all rows.
    template <typename Change>
    bool changeRow(const QModelIndex &index, const QVector<int> &roles, Change change);
    void publishCounters(const PageCounters &before);
    void setCounter(int PageCounters::*field, int value);
    bool setCounterFromRole(int role, int value);

    bool setCheckedData(const QModelIndex &index, Effect *effect, bool checked);
    bool setSkipData(const QModelIndex &index, Effect *effect, int role, bool skip);
    bool setActionData(const QModelIndex &index, Effect *effect, int action);
    void onNormalModeChanged();

    uchar m_generation = 0;
    QVector<Effect *> m_effects;
    // What each row adds to the counters, as last counted.
    QVector<RowShare> m_rowShares;
    int m_allEffectsCount = 0;
    PageCounters m_counters;
    int m_checkedEffectFilesCount = 0;
    uint m_otherFilesInFsCountOnline = 0;
    int m_forUploadEffectFilesCountOnline = 0;
    int m_forDeleteEffectFilesCountOnline = 0;
    int m_forUpdateEffectFilesCountOnline = 0;
    QMap<QString, EffectDependencyFile *> m_dependencies;
    QMap<QString, BaseFile *> m_commonFiles;
    bool m_inRecount = false;
    // Roles that changed during a recount; announced once for all rows when it ends.
    QSet<int> m_recountRoles;
};
