/*
 * Defines the interface's virtual destructor, so ports can be deleted through MidiPorts.
 */
#include "device/MidiPorts.h"

MidiPorts::~MidiPorts() = default;
