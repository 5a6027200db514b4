/*
 * Connects one slot without parameters to an object's signals and asks Qt inside that slot which
 * signal called it.
 */
#include "support/SignalLog.h"

#include <QMetaMethod>

SignalLog::SignalLog(QObject *object, QObject *parent) : QObject(parent)
{
    const QMetaObject *meta = object->metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // A direct connection runs record() before the emit returns, so the names keep the order
        // of emission.
        if (method.methodType() == QMetaMethod::Signal)
            connect(object, method, this, slot, Qt::DirectConnection);
    }
}

QStringList SignalLog::take()
{
    // Swapping with an empty list hands over the names and empties the log in one step.
    QStringList names;
    names.swap(m_names);
    return names;
}

void SignalLog::record()
{
    const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
    m_names.append(QString::fromLatin1(signal.name()));
}
