/*
 * Turns an abort request into a recorded stop: a request that no stopHere() call meets leaves
 * stoppedOnAbort() false.
 */
#include "jobs/DeviceWorker.h"

#include "jobs/JobRun.h"

DeviceWorker::DeviceWorker(const PedalAccess &access, QObject *parent) : QObject(parent), m_access(access) {}

QString DeviceWorker::stoppedResult()
{
    return JobRun::timeoutText();
}

bool DeviceWorker::stopHere()
{
    if (!m_abortRequested.load())
        return false;
    m_stoppedOnAbort.store(true);
    return true;
}
