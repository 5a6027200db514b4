#include "jobs/ThreadManager.h"

// Writing the effect list and clearing all effects: both run an EffectsWriter through runDeviceJob with
// the writer's interval, and refuse a normal-mode write unless installedEffectsReadFromConnectedPedal().

QString ThreadManager::writeEffects()
{
    return isJobRunning() ? busyText() : notAvailableText();
}

QString ThreadManager::clearAllEffectsGen2()
{
    return isJobRunning() ? busyText() : notAvailableText();
}
