#pragma once

#include "device/DeviceDefs.h"

#include <QMetaType>

#include <initializer_list>

Q_DECLARE_METATYPE(DeviceDefs::MidiMessage)

// A MIDI message written as its byte values, for test tables.
inline DeviceDefs::MidiMessage midiBytes(std::initializer_list<int> values)
{
    DeviceDefs::MidiMessage message;
    for (const int value : values)
        message.push_back(static_cast<unsigned char>(value));
    return message;
}
