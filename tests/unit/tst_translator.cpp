/*
 * Switches the language of the one Translator and checks the change signals and the text that a
 * lookup then gives, and which language name it derives from the system locale. Both tests take
 * their rows from data functions. The Translator keeps its language from row to row and the
 * default locale belongs to the whole process, so one test starts from English each time and the
 * other puts the locale back.
 */
#include "app/Translator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {
QString fatalTemplate()
{
    // Context and text are the lookup key. Without a matching translation Qt returns the English
    // text itself, which is how the rows see that Russian is off.
    return QCoreApplication::translate("QObject", "Files not found: %1. Reinstall the application");
}
} // namespace

// The run-time language switch: return values, change signals and the texts in effect.
class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void callSequences_data();
    void callSequences();
    void systemLocale_data();
    void systemLocale();
};

void TestTranslator::callSequences_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<bool>("russianAtEnd");

    // English is already set when the row starts, yet the call counts as a change; a repeated
    // ru_RU in the next row does not.
    QTest::newRow("english at start") << QStringList{"en_EN"} << 1 << false;
    QTest::newRow("russian twice") << QStringList{"ru_RU", "ru_RU"} << 1 << true;
    QTest::newRow("russian then english") << QStringList{"ru_RU", "en_EN"} << 2 << false;
    // A language without a file still returns true and signals, and the Russian texts give way to
    // English.
    QTest::newRow("no chinese file") << QStringList{"ru_RU", "zh_CN"} << 2 << false;
    QTest::newRow("case-sensitive name") << QStringList{"ru_ru"} << 1 << false;
    QTest::newRow("english russian english russian")
        << QStringList{"en_EN", "ru_RU", "en_EN", "ru_RU"} << 4 << true;
}

void TestTranslator::callSequences()
{
    QFETCH(QStringList, calls);
    QFETCH(int, signalCount);
    QFETCH(bool, russianAtEnd);

    Translator *translator = Translator::instance();
    translator->setTranslation(QStringLiteral("en_EN")); // the same start for every row
    // Made after the reset above, so the signal of that call is not counted.
    QSignalSpy spy(translator, &Translator::translatorChanged);
    for (const QString &name : calls)
        QVERIFY(translator->setTranslation(name));
    QCOMPARE(spy.count(), signalCount);
    QCOMPARE(translator->emptyString(), QString());
    QCOMPARE(fatalTemplate().startsWith(QStringLiteral("Файлы не найдены")), russianAtEnd);
}

void TestTranslator::systemLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ru_RU") << "ru_RU"
                           << "ru_RU";
    QTest::newRow("ru_UA") << "ru_UA"
                           << "en_EN";
    QTest::newRow("en_US") << "en_US"
                           << "en_EN";
    QTest::newRow("de_DE") << "de_DE"
                           << "en_EN";
    // Qt names the bare language "ru" by its default territory, so it reads as ru_RU.
    QTest::newRow("ru alone") << "ru"
                              << "ru_RU";
}

void TestTranslator::systemLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // A default-constructed QLocale is a copy of the current default.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QString answer = Translator::instance()->getSystemLocale();
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once.
    QLocale::setDefault(saved);
    QCOMPARE(answer, expected);
}

QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
