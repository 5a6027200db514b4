/*
 * Adds the requested milliseconds to a counter without waiting; zero or less changes nothing.
 */
#include "VirtualClock.h"

void VirtualClock::sleep(int ms)
{
    if (ms > 0)
        m_now.fetch_add(ms);
}
