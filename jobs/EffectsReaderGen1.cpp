#include "jobs/EffectsReader.h"

QString EffectsReader::readInstalledEffectsGen1(Midi *midi)
{
    Q_UNUSED(midi)
    return m_resultOk;
}
