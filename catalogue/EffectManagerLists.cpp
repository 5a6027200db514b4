// EffectManager: the effect-list files (saving, reading the JSON and the old INI lists, probing a
// file's generation) and the clearing of a generation's list.
#include "catalogue/EffectManager.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/EffectModel.h"
#include "catalogue/InThreadOf.h"

#include <QHash>
#include <QModelIndex>
#include <QString>

// --- clearing ---------------------------------------------------------------------------------------

void EffectManager::clearEffectList(uchar generation, EffectManager::Action effectAction)
{
    // The installed-effects reader calls this from its worker thread; the list models are bound to the
    // user interface, so their changes and signals belong to the manager's thread.
    inThreadOf(this, [=] { clearEffectListHere(generation, effectAction); });
}

void EffectManager::clearEffectListHere(uchar generation, EffectManager::Action effectAction)
{
    EffectModel *model = effectModel(generation);
    if (!model)
        return;
    const AppGlobalVariables *app = AppGlobalVariables::instance();
    // A new list over a connected pedal in normal mode: what was read from the pedal and the locks stay.
    if (app->isNormalMode() && effectAction == NoneAction && generation == app->currentEffectGeneration()) {
        setCheckedOfVisibleEffects(false);
        return;
    }

    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, false, EffectModel::VersionUpdateAvailableRole);
        model->setData(index, false, EffectModel::SmallSizeUpdateAvailableRole);
        model->setData(index, QString(), EffectModel::FileNameInDeviceRole);
        model->setData(index, QString(), EffectModel::VersionInDeviceRole);
        model->setData(index, 0, EffectModel::ByteSizeInDeviceRole);
        model->setData(index, 0, EffectModel::PageSizeInDeviceRole);
        model->setCompanionFilesInDevice(row, QHash<QString, int>());
        model->setGroupInDevice(row, -1);
        model->setData(index, -1, EffectModel::IndexInDeviceRole);
        model->setChecked(index, false);
        model->setData(index, false, EffectModel::LockedRole);
        model->setData(index, int(effectAction), EffectModel::ActionRole);
    }
    model->setCheckedEffectsPageSizeOnline(0);
    model->setForUploadEffectsCountOnline(0);
    model->setForUploadEffectsPageSizeOnline(0);
    model->setForDeleteEffectsCountOnline(0);
    model->setForDeleteEffectsPageSizeOnline(0);
    model->setForUpdateEffectsCountOnline(0);
    model->setForUpdateEffectsPageSizeDeltaOnline(0);
    model->recountAll();
    if (model == effectModel())
        emit checkedEffectsPageSizeChanged();
}
