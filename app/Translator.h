#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

// Switches the language of the user interface at run time. The QML appends `emptyString` to its
// translated texts, so every such binding is evaluated again when `translatorChanged` is emitted.
class Translator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ emptyString NOTIFY translatorChanged)

public:
    static Translator *instance();

    QString emptyString() const { return QString(); }

    // "ru_RU" installs the Russian translation; any other name the untranslated English texts.
    Q_INVOKABLE bool setTranslation(const QString &translation);
    // "ru_RU" when the default locale is named exactly that, else "en_EN".
    Q_INVOKABLE QString getSystemLocale() const;

signals:
    void translatorChanged();

private:
    explicit Translator(QObject *parent = nullptr);

    QTranslator m_translator;
    bool m_loaded = false;
};
