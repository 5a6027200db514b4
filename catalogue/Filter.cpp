/*
 * Holds a filter's name, number and tick; a setter emits its signal only when assignIfChanged()
 * reports a change, so setting an equal value again causes no new round of filtering.
 */
#include "catalogue/Filter.h"

#include "catalogue/AssignIfChanged.h"

Filter::Filter(QObject *parent) : QObject(parent), m_name(QStringLiteral("Filter")) {}

Filter::Filter(const QString &name) : m_name(name) {}

Filter::Filter(const QString &name, int number) : m_name(name), m_number(number) {}

void Filter::setName(const QString &name)
{
    if (assignIfChanged(m_name, name))
        emit nameChanged();
}

void Filter::setNumber(int number)
{
    if (assignIfChanged(m_number, number))
        emit numberChanged();
}

void Filter::setChecked(bool checked)
{
    if (assignIfChanged(m_checked, checked))
        emit checkedChanged();
}
