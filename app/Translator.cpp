/*
 * Installs the Russian translation or removes it, which brings back the source texts. m_loaded is
 * true only while the translator is installed, and translatorChanged tells the QML to evaluate its
 * texts again.
 */
#include "app/Translator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>

namespace {
const QString russian = QStringLiteral("ru_RU");
}

Translator *Translator::instance()
{
    static Translator *translator = new Translator();
    return translator;
}

Translator::Translator(QObject *parent) : QObject(parent) {}

bool Translator::setTranslation(const QString &translation)
{
    if (translation != russian) {
        QCoreApplication::removeTranslator(&m_translator);
        m_loaded = false;
        emit translatorChanged();
        return true;
    }
    // A repeated request neither installs the translator twice nor emits the signal.
    if (m_loaded)
        return true;
    // On failure m_loaded stays false, so a later call tries again.
    if (!m_translator.load(QStringLiteral(":/translations/ru_RU.qm"))) {
        qDebug() << "Cannot load Russian translation";
        return false;
    }
    QCoreApplication::installTranslator(&m_translator);
    m_loaded = true;
    emit translatorChanged();
    return true;
}

QString Translator::getSystemLocale() const
{
    return QLocale().name() == russian ? russian : QStringLiteral("en_EN");
}
