#include "jobs/EffectsReader.h"

QString EffectsReader::readInstalledEffectsGen2(Midi *midi)
{
    Q_UNUSED(midi)
    return m_resultOk;
}
