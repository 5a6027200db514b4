#pragma once

#include <QObject>
#include <QString>

// One entry of a filter list: a model or type name, its number and whether it is ticked.
class Filter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)

public:
    explicit Filter(QObject *parent = nullptr);
    explicit Filter(const QString &name);
    Filter(const QString &name, int number);

    QString name() const { return m_name; }
    int number() const { return m_number; }
    bool checked() const { return m_checked; }

    void setName(const QString &name);
    void setNumber(int number);
    void setChecked(bool checked);

signals:
    void nameChanged();
    void numberChanged();
    void checkedChanged();

private:
    QString m_name;
    int m_number = 0;
    bool m_checked = true;
};
