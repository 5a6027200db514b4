/*
 * Stores the use count of a dependency file and signals only when it changes.
 */
#include "catalogue/EffectDependencyFile.h"

#include "catalogue/AssignIfChanged.h"

EffectDependencyFile::EffectDependencyFile(QObject *parent) : BaseFile(parent) {}

void EffectDependencyFile::setUsesCounter(int counter)
{
    if (assignIfChanged(m_usesCounter, counter))
        emit usesCounterChanged();
}
