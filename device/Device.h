#pragma once

#include <QObject>
#include <QString>

// One pedal model's fixed description from the built-in device catalogue, plus its run-time flags.
// Only the fields the application core needs so far; the rest of the record lands with the catalogue.
class Device : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(quint8 number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(quint8 effectGeneration READ effectGeneration WRITE setEffectGeneration NOTIFY effectGenerationChanged)

public:
    explicit Device(QObject *parent = nullptr);

    QString name() const { return m_name; }
    quint8 number() const { return m_number; }
    quint8 effectGeneration() const { return m_effectGeneration; }

    void setName(const QString &name);
    void setNumber(quint8 number);
    void setEffectGeneration(quint8 effectGeneration);

signals:
    void nameChanged();
    void numberChanged();
    void effectGenerationChanged();

private:
    QString m_name;
    quint8 m_number = 0;
    quint8 m_effectGeneration = 0;
};
