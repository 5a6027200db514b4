#pragma once

#include "device/BaseFile.h"

// A first-generation common file that several effects need on the pedal, with the number of
// selected effects that need it.
class EffectDependencyFile : public BaseFile
{
    Q_OBJECT

public:
    explicit EffectDependencyFile(QObject *parent = nullptr);

    int usesCounter() const { return m_usesCounter; }
    void setUsesCounter(int counter);

signals:
    void usesCounterChanged();

private:
    int m_usesCounter = 0;
};
