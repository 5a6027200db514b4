// The firmware change as a user meets it, on a G1 Four whose flash holds its own firmware, boot code and
// file system: asked in normal mode, the window says how to restart the pedal in its update mode; the pedal
// falling silent halfway is named in the message; the change done again reaches its end, and the flash then
// holds the sibling's parts, each at its place, with nothing else touched; with no pedal, Start says so.
//
// What the flash must hold is worked out here from the device catalogue's file and the firmware bundle's
// files, not from the program's own records of them.

#include "UserFlowTest.h"
#include "device/Midi.h"
#include "jobs/ThreadManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlProperty>
#include <QtQml>

using namespace UserFlows;

namespace {
constexpr int flashPage = 4096;
// What the emulator's flash holds past the pedal's own.
constexpr int emulatorFlashSize = 16 * 1024 * 1024;
const char connectedModel[] = "G1 Four";
const char targetModel[] = "A1 Four";
const char targetEntry[] = "A1 Four - v1.01";

// One firmware part of a model: where the catalogue puts it and the bundle's bytes.
struct Part
{
    QString name;
    int offset = 0;
    int pages = 0;
    QByteArray data;

    // The part's whole area as the change leaves it: the part, then erased bytes to its last page's end.
    QByteArray area() const { return data + QByteArray(pages * flashPage - data.size(), char(0xFF)); }
};

struct Model
{
    QString error;
    QVector<Part> parts; // in the order the change writes them
    int fsOffset = 0;
    int fsBytes = 0;
};

// The catalogue's record of `name` and its parts read from the firmware bundle.
Model modelFromCatalogue(const QString &name)
{
    Model model;
    QFile file(QStringLiteral(KELVARA_SOURCE_DIR "/resources/devices/devices.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        model.error = QStringLiteral("the device catalogue cannot be read");
        return model;
    }
    QJsonObject record;
    for (const QJsonValue value : QJsonDocument::fromJson(file.readAll()).array()) {
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            record = value.toObject();
    }
    const QJsonObject firmware = record.value(QStringLiteral("firmware")).toObject();
    const QPair<const char *, const char *> keys[] = {
        {"main_info", "Main_Info.bin"}, {"main", "Main.bin"}, {"preset", "Preset.bin"}};
    for (const auto &key : keys) {
        const QJsonObject entry = firmware.value(QLatin1String(key.first)).toObject();
        Part part;
        part.name = QLatin1String(key.second);
        part.offset = entry.value(QStringLiteral("offset")).toInt(-1);
        const int bytes = entry.value(QStringLiteral("byteSize")).toInt();
        part.pages = (bytes + flashPage - 1) / flashPage;
        QFile bundled(QStringLiteral(":/") + entry.value(QStringLiteral("file")).toString());
        if (!bundled.open(QIODevice::ReadOnly)) {
            model.error = QStringLiteral("%1 of %2 is not in the firmware bundle").arg(part.name, name);
            return model;
        }
        part.data = bundled.readAll();
        if (part.offset < 0 || part.data.size() != bytes || bytes == 0) {
            model.error = QStringLiteral("%1 of %2 is not as the catalogue names it").arg(part.name, name);
            return model;
        }
        model.parts.append(part);
    }
    const QJsonObject fs = firmware.value(QStringLiteral("fs")).toObject();
    model.fsOffset = fs.value(QStringLiteral("offset")).toInt();
    model.fsBytes = fs.value(QStringLiteral("byteSize")).toInt();
    return model;
}

void place(QByteArray &flash, const Part &part)
{
    flash.replace(part.offset, part.pages * flashPage, part.area());
}

// Where two flashes first differ, named by the area it lies in; empty when they are the same.
QString firstDifference(const QByteArray &actual, const QByteArray &expected, const QVector<Part> &areas)
{
    if (actual.size() != expected.size())
        return QStringLiteral("the flash has %1 bytes, not %2").arg(actual.size()).arg(expected.size());
    int at = 0;
    while (at < actual.size() && actual.at(at) == expected.at(at))
        ++at;
    if (at == actual.size())
        return QString();
    QString where = QStringLiteral("outside the firmware parts");
    for (const Part &part : areas) {
        if (at >= part.offset && at < part.offset + part.pages * flashPage)
            where = QStringLiteral("in the area of %1, %2 bytes in").arg(part.name).arg(at - part.offset);
    }
    return QStringLiteral("at 0x%1 (%2): 0x%3 instead of 0x%4")
        .arg(at, 0, 16)
        .arg(where)
        .arg(quint8(actual.at(at)), 2, 16, QLatin1Char('0'))
        .arg(quint8(expected.at(at)), 2, 16, QLatin1Char('0'));
}
} // namespace

class TestE2eUserFlowsFirmware : public UserFlowTest
{
    Q_OBJECT

public:
    using UserFlowTest::UserFlowTest;

private slots:
    void initTestCase();
    void normalModeAsksForUpdateMode();
    void pedalFallsSilentDuringChange();
    void changeToSibling();
    void noPedalConnected();
    void cleanup();

private:
    // What the window showed while a change ran, and when each progress report left the job.
    struct Shown
    {
        QString message;
        double value;
    };
    struct Report
    {
        qint64 ms;
        QString message;
    };

    bool openFirmwareFrame();
    bool chooseTarget(const QString &entry);
    // Presses Start and confirms; the change runs while the question's answer is handled.
    bool startChange(const QString &entry);
    // Watches the progress window and the job's reports until stopWatching().
    void watchChange();
    void stopWatching();
    // The progress window's messages in the order it showed them.
    QStringList messagesShown() const;
    qint64 firstReport(const QString &message) const;

    Model m_connected;
    Model m_target;
    QByteArray m_before;
    QString m_beforePath;
    QString m_failedPath;
    bool m_targetChosen = false;

    QVector<Shown> m_shown;
    mutable QMutex m_reportsMutex;
    QVector<Report> m_reports;
    QElapsedTimer m_clock;
    QList<QMetaObject::Connection> m_watching;
    QObject *m_progressWindow = nullptr;

protected slots:
    void progressShown();
};

void TestE2eUserFlowsFirmware::initTestCase()
{
    findWindow();
    m_connected = modelFromCatalogue(QLatin1String(connectedModel));
    QVERIFY2(m_connected.error.isEmpty(), qPrintable(m_connected.error));
    m_target = modelFromCatalogue(QLatin1String(targetModel));
    QVERIFY2(m_target.error.isEmpty(), qPrintable(m_target.error));
    // Every part of the sibling differs from the pedal's own, so each one written shows.
    for (int i = 0; i < m_target.parts.size(); ++i)
        QVERIFY(m_target.parts.at(i).data != m_connected.parts.at(i).data);

    // The pedal's flash before: its own firmware parts in their areas, and a byte pattern with no erased
    // byte everywhere else up to the end of its file system (boot code, file system, what lies between).
    m_before = QByteArray(m_connected.fsOffset + m_connected.fsBytes, Qt::Uninitialized);
    quint32 state = 0x2545F491;
    for (char &byte : m_before) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state & 0x7F);
    }
    for (const Part &part : m_connected.parts)
        place(m_before, part);
    m_before.append(QByteArray(emulatorFlashSize - m_before.size(), char(0xFF)));
    m_beforePath = m_work.filePath(QStringLiteral("before.bin"));
    QFile before(m_beforePath);
    QVERIFY(before.open(QIODevice::WriteOnly) && before.write(m_before) == m_before.size());
}

void TestE2eUserFlowsFirmware::cleanup()
{
    stopWatching();
    closeLeftDialog();
}

bool TestE2eUserFlowsFirmware::openFirmwareFrame()
{
    if (!clickSeen(QStringLiteral("firmwareButton")))
        return false;
    return waitFor([this] {
        return seen(item(QStringLiteral("firmwareFrame"))) && seen(item(QStringLiteral("firmwareStart")))
               && text(QStringLiteral("frameTitle")) == QLatin1String("Firmware change");
    });
}

bool TestE2eUserFlowsFirmware::chooseTarget(const QString &entry)
{
    QQuickItem *box = item(QStringLiteral("firmwareTargets"));
    if (!clickSeen(QStringLiteral("firmwareTargets")))
        return false;
    QQuickItem *row = nullptr;
    if (!waitFor([&] {
            row = nullptr;
            for (QQuickItem *candidate : items(QStringLiteral("firmwareTargetsRow"))) {
                if (seen(candidate) && candidate->property("text").toString() == entry)
                    row = candidate;
            }
            return row && popupsSettled();
        }))
        return false;
    click(row);
    return waitFor([&] { return box->property("currentText").toString() == entry && popupsSettled(); });
}

bool TestE2eUserFlowsFirmware::startChange(const QString &entry)
{
    if (!clickSeen(QStringLiteral("firmwareStart")))
        return false;
    // Nothing is written before the user has confirmed the firmware named.
    if (!waitFor([this] { return !dialogMessage().isEmpty(); }))
        return false;
    const QString question =
        QStringLiteral("The firmware of the connected device will be replaced by the firmware %1.\nContinue?")
            .arg(entry);
    if (dialogMessage() != question) {
        qWarning("the question was: %s", qPrintable(dialogMessage()));
        return false;
    }
    return answerDialog(QStringLiteral("Yes"));
}

void TestE2eUserFlowsFirmware::watchChange()
{
    m_shown.clear();
    {
        QMutexLocker lock(&m_reportsMutex);
        m_reports.clear();
    }
    m_clock.start();
    ThreadManager *runner = ThreadManager::instance();
    // In the job's thread, as the job reports.
    m_watching.append(connect(
        runner, &ThreadManager::fwChangeProgressSignal, this,
        [this](const QString &message, float) {
            QMutexLocker lock(&m_reportsMutex);
            m_reports.append({m_clock.elapsed(), message});
        },
        Qt::DirectConnection));
    // What the progress window shows, each time it changes.
    m_progressWindow = m_engine->singletonInstance<QObject *>(
        qmlTypeId("WriteProgressWindow", 1, 0, "WriteProgressWindow"));
    QVERIFY(m_progressWindow);
    for (const char *property : {"message", "value"})
        QVERIFY(QQmlProperty(m_progressWindow, QLatin1String(property)).connectNotifySignal(this, SLOT(progressShown())));
}

void TestE2eUserFlowsFirmware::progressShown()
{
    const QString message = m_progressWindow->property("message").toString();
    // The window is emptied as each change begins.
    if (message.isEmpty())
        m_shown.clear();
    else
        m_shown.append({message, m_progressWindow->property("value").toDouble()});
}

void TestE2eUserFlowsFirmware::stopWatching()
{
    for (const QMetaObject::Connection &connection : m_watching)
        disconnect(connection);
    m_watching.clear();
    if (m_progressWindow)
        disconnect(m_progressWindow, nullptr, this, nullptr);
    m_progressWindow = nullptr;
}

QStringList TestE2eUserFlowsFirmware::messagesShown() const
{
    QStringList messages;
    for (const Shown &shown : m_shown) {
        if (messages.isEmpty() || messages.last() != shown.message)
            messages.append(shown.message);
    }
    return messages;
}

qint64 TestE2eUserFlowsFirmware::firstReport(const QString &message) const
{
    QMutexLocker lock(&m_reportsMutex);
    for (const Report &report : m_reports) {
        if (report.message == message)
            return report.ms;
    }
    return -1;
}

// The user starts the change with the pedal in its normal mode: nothing is written, and the window tells
// how to restart the pedal in its firmware-update mode.
void TestE2eUserFlowsFirmware::normalModeAsksForUpdateMode()
{
    const QString after = m_work.filePath(QStringLiteral("normal-mode.bin"));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(plugAndImport(pedal,
                               {QStringLiteral("--sample-effects"), QStringLiteral("3"),
                                QStringLiteral("--flash-from"), m_beforePath, QStringLiteral("--flash-dump"), after},
                               QLatin1String(connectedModel), 3),
                 QString());
        QVERIFY(openFirmwareFrame());

        // The G1 Four's family, its own firmware first; the reset steps of the Four models.
        QQuickItem *box = item(QStringLiteral("firmwareTargets"));
        QCOMPARE(box->property("currentText").toString(), QStringLiteral("G1 Four - v2.00"));
        QCOMPARE(box->property("count").toInt(), 3);
        QCOMPARE(text(QStringLiteral("factoryResetStep1")),
                 QStringLiteral("- while holding the \"Mode switch\" button, turn on the device"));
        QVERIFY(chooseTarget(QLatin1String(targetEntry)));
        m_targetChosen = true;

        QVERIFY(startChange(QLatin1String(targetEntry)));
        QVERIFY(waitFor([this] { return seen(item(QStringLiteral("deviceModeHeading"))); }));
        QCOMPARE(text(QStringLiteral("deviceModeHeading")),
                 QStringLiteral("Restart the device in firmware update mode:"));
        QCOMPARE(text(QStringLiteral("deviceModeInstruction")),
                 QStringLiteral("- while holding down both footswitches, connect the device to the computer using "
                                "the USB cable"));
        QVERIFY(!seen(item(QStringLiteral("progressBar"))));
        QVERIFY(clickSeen(QStringLiteral("deviceModeOk")));
        QVERIFY(waitFor([this] { return !seen(item(QStringLiteral("deviceModeHeading"))); }));
        QVERIFY(waitFor([this] { return item(QStringLiteral("firmwareStart"))->isEnabled(); }));
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));
    const QString difference = firstDifference(readLocal(after), m_before, m_connected.parts);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Restarted in its update mode, the pedal stops answering once the main part's area is erased, as the
// main part's first block goes to it: the message says so, the parts before it are the sibling's, the main
// part's area stays erased and nothing after it is touched.
void TestE2eUserFlowsFirmware::pedalFallsSilentDuringChange()
{
    m_failedPath = m_work.filePath(QStringLiteral("failed.bin"));
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(startPedal(pedal, QLatin1String(connectedModel),
                            {QStringLiteral("--flash-from"), m_beforePath, QStringLiteral("--flash-dump"), m_failedPath},
                            true),
                 QString());
        QVERIFY(openFirmwareFrame());
        // The target chosen before the restart that the window asked for is still chosen.
        if (m_targetChosen)
            QCOMPARE(item(QStringLiteral("firmwareTargets"))->property("currentText").toString(),
                     QLatin1String(targetEntry));
        else
            QVERIFY(chooseTarget(QLatin1String(targetEntry)));

        // The flash commands the pedal answers: the erase of the first part's area, the part's blocks,
        // the erase of the main part's area. The main part's first block is the first one lost.
        const int answered = 1 + Midi::flashBlockCount(m_target.parts.at(0).data.size()) + 1;
        QVERIFY(pedal.command("mute-flash-after " + QByteArray::number(answered)));
        QVERIFY(startChange(QLatin1String(targetEntry)));
        QVERIFY(waitFor([this] { return !dialogMessage().isEmpty(); }, 60000));
        QCOMPARE(dialogMessage(), QStringLiteral("Data transfer: device response timed out"));
        QVERIFY(!seen(item(QStringLiteral("progressBar"))));
        QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
        QVERIFY(waitFor([this] { return item(QStringLiteral("firmwareStart"))->isEnabled(); }));
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    QByteArray expected = m_before;
    place(expected, m_target.parts.at(0));
    const Part &main = m_target.parts.at(1);
    expected.replace(main.offset, main.pages * flashPage, QByteArray(main.pages * flashPage, char(0xFF)));
    const QString difference = firstDifference(readLocal(m_failedPath), expected, m_target.parts);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The pedal plugged again in its update mode, as the failure left it: the change runs to its end with its
// progress, the window says to restart the pedal and reset it, and the flash holds the sibling's parts.
void TestE2eUserFlowsFirmware::changeToSibling()
{
    QByteArray start = m_before;
    QString startPath = m_beforePath;
    if (QFile::exists(m_failedPath)) {
        start = readLocal(m_failedPath);
        startPath = m_failedPath;
    }
    const QString after = m_work.filePath(QStringLiteral("changed.bin"));
    qint64 changeMs = 0;
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(startPedal(pedal, QLatin1String(connectedModel),
                            {QStringLiteral("--flash-from"), startPath, QStringLiteral("--flash-dump"), after}, true),
                 QString());
        QVERIFY(openFirmwareFrame());
        QVERIFY(chooseTarget(QLatin1String(targetEntry)));

        watchChange();
        QVERIFY(startChange(QLatin1String(targetEntry)));
        // The window stays open at the end, with its Ok button, until the user has read it.
        QVERIFY(waitFor(
            [this] {
                QQuickItem *ok = item(QStringLiteral("progressOkButton"));
                return seen(ok) && ok->isEnabled();
            },
            120000));
        changeMs = m_clock.elapsed();
        stopWatching();
        QCOMPARE(dialogMessage(), QString());
        QCOMPARE(text(QStringLiteral("progressMessage")),
                 QStringLiteral("Completed. Restart your device and perform a factory reset"));
        QCOMPARE(item(QStringLiteral("progressBar"))->property("value").toDouble(), 1.0);
        QVERIFY(clickSeen(QStringLiteral("progressOkButton")));
        QVERIFY(waitForJobsToEnd());
        QVERIFY(waitFor([this] { return item(QStringLiteral("firmwareStart"))->isEnabled(); }));
        QVERIFY(pedal.stop());
    }
    QVERIFY(waitFor([this] { return text(QStringLiteral("connectionLabel")) == QLatin1String("Not connected"); }));

    // What the user saw, in order: each part erased, then written, then the end.
    QStringList expectedMessages{QStringLiteral("Start changing firmware")};
    for (const Part &part : m_target.parts)
        expectedMessages << QStringLiteral("Erasing flash memory for ") + part.name
                         << QStringLiteral("Starting data transfer - ") + part.name
                         << QStringLiteral("Data transfer - ") + part.name;
    expectedMessages << QStringLiteral("Firmware change completed")
                     << QStringLiteral("Completed. Restart your device and perform a factory reset");
    QStringList shown = messagesShown();
    QCOMPARE(shown.value(0), QStringLiteral("Preparation"));
    QCOMPARE(shown.mid(1), expectedMessages);
    for (int i = 1; i < m_shown.size(); ++i)
        QVERIFY2(m_shown.at(i).value >= m_shown.at(i - 1).value, qPrintable(m_shown.at(i).message));

    QByteArray expected = start;
    for (const Part &part : m_target.parts)
        place(expected, part);
    const QString difference = firstDifference(readLocal(after), expected, m_target.parts);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Outside the parts' areas the flash is what the pedal held at first: boot code, file system.
    QByteArray untouched = m_before;
    for (const Part &part : m_target.parts)
        place(untouched, part);
    QCOMPARE(expected, untouched);

    const qint64 mainStart = firstReport(QStringLiteral("Starting data transfer - Main.bin"));
    const qint64 mainEnd = firstReport(QStringLiteral("Erasing flash memory for Preset.bin"));
    qInfo("firmware change: %lld ms in all; %s (%d bytes) transferred in %lld ms", changeMs,
          qPrintable(m_target.parts.at(1).name), int(m_target.parts.at(1).data.size()), mainEnd - mainStart);
}

// With the pedal unplugged, Start says so and asks nothing.
void TestE2eUserFlowsFirmware::noPedalConnected()
{
    QVERIFY(openFirmwareFrame());
    QCOMPARE(text(QStringLiteral("connectionLabel")), QStringLiteral("Not connected"));
    QVERIFY(clickSeen(QStringLiteral("firmwareStart")));
    QVERIFY(waitFor([this] { return !dialogMessage().isEmpty(); }));
    QCOMPARE(dialogMessage(), QStringLiteral("Device not connected"));
    QCOMPARE(text(QStringLiteral("dialogTitle")), QStringLiteral("Error"));
    QVERIFY(clickSeen(QStringLiteral("dialogButtonOk")));
    QVERIFY(waitFor([this] { return dialogMessage().isEmpty(); }));
    QVERIFY(item(QStringLiteral("firmwareStart"))->isEnabled());
}

int main(int argc, char *argv[])
{
    return runUserFlows<TestE2eUserFlowsFirmware>(argc, argv);
}

#include "tst_e2e_userflows_firmware.moc"
