#pragma once

#include <QObject>
#include <QStringList>

// Records, in order, the name of every signal an object emits, so a test checks which signals a step
// emitted, how often and in what order with one comparison.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    // Listens to every signal that `object`'s own class declares (not those of its base classes).
    explicit SignalLog(QObject *object, QObject *parent = nullptr);

    const QStringList &names() const { return m_names; }
    // The names recorded since the last take, and a fresh start.
    QStringList take();
    int count(const QString &name) const { return m_names.count(name); }

private slots:
    void record();

private:
    QStringList m_names;
};
