#include "device/RtMidiPorts.h"

#include <QStringList>
#include <QTest>

#include <string>
#include <vector>

namespace {
std::vector<std::string> names(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &name : list)
        result.push_back(name.toStdString());
    return result;
}
} // namespace

// Which port the program's ports open for a number the caller saw in an earlier listing.
class TestRtMidiPorts : public QObject
{
    Q_OBJECT

private slots:
    void currentIndex_data();
    void currentIndex();
};

void TestRtMidiPorts::currentIndex_data()
{
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<uint>("index");
    QTest::addColumn<uint>("expected");

    const QString a = QStringLiteral("ZOOM G1 Four");
    const QString own = QStringLiteral("RtMidi Input Client:RtMidi Input");
    QTest::newRow("unchanged list") << QStringList{"Through", a} << QStringList{"Through", a} << 1u << 1u;
    QTest::newRow("a port before it left") << QStringList{"Through", a} << QStringList{a} << 1u << 0u;
    QTest::newRow("our own port took its place")
        << QStringList{"Through", a} << QStringList{"Through", own, a} << 1u << 2u;
    QTest::newRow("name gone: the number as seen") << QStringList{a} << QStringList{"Through"} << 0u << 0u;
    QTest::newRow("number beyond the listing") << QStringList{a} << QStringList{a} << 3u << 3u;
    // Two pedals of one model have ports of one name (CoreMIDI names them by device and endpoint): the
    // second pair must reach the second pedal, not the first one again.
    QTest::newRow("second of two equal names") << QStringList{a, a} << QStringList{a, a} << 1u << 1u;
    QTest::newRow("second of two equal names after a shift")
        << QStringList{"Through", a, a} << QStringList{a, a} << 2u << 1u;
    QTest::newRow("first of two equal names after a shift")
        << QStringList{"Through", a, a} << QStringList{a, a} << 1u << 0u;
}

void TestRtMidiPorts::currentIndex()
{
    QFETCH(QStringList, seen);
    QFETCH(QStringList, current);
    QFETCH(uint, index);
    QFETCH(uint, expected);
    QCOMPARE(RtMidiPorts::currentIndex(names(current), names(seen), index), expected);
}

QTEST_GUILESS_MAIN(TestRtMidiPorts)
#include "tst_rtmidiports.moc"
