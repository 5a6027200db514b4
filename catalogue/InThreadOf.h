#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>

// Runs `call` in the owner's thread: directly when the caller is there, else queued and waited for.
// The owner's thread must run an event loop meanwhile (the GUI thread does while a device job works),
// so a device job's worker never changes the list models or emits their signals from its own thread.
template <typename Call> auto inThreadOf(QObject *owner, Call call) -> decltype(call())
{
    using Result = decltype(call());
    if (QThread::currentThread() == owner->thread())
        return call();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(owner, call, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            owner, [&] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}
