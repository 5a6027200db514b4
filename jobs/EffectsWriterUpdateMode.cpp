// EffectsWriter: writing the effect list in the pedal's firmware-update mode, as a whole file-system
// image. Not part of this version yet: the job ends at once without touching the pedal.
#include "jobs/EffectsWriter.h"

void EffectsWriter::writeEffectsUpdateMode()
{
    emit writeEnded(tr("Writing effects in update mode is not available in this version"));
}
