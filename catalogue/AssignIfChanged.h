#pragma once

// Stores value in field when they differ and tells whether it did: the common first half of a
// notifying setter, which then emits its own change signal.
template <typename T> bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
