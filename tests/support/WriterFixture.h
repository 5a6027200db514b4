#pragma once

#include "support/EffectCatalogue.h"
#include "support/FlstSeqFile.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "catalogue/EffectModel.h"
#include "device/DeviceManager.h"
#include "jobs/EffectsWriter.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class EffectFile;

// A second-generation pedal on a simulated machine, a list model of folder effects whose files lie in
// a temporary folder, and the effects writer run against them the way the job runner runs it: snapshot,
// write (or clear), outcome applied to the model.
class WriterFixture
{
public:
    struct EffectSpec
    {
        QString name;
        QString inDeviceName;
        quint32 index = 0;
        QString typeCode = QStringLiteral("DELAY");
        QString version = QStringLiteral("1.00");
        int size = 3000;
        bool needZir = false;
        // The value at offset 0xC of the file as the catalogue has it.
        quint32 value0xC = 0;
        bool fromResource = false;
    };

    static constexpr int singleZicBytes = 952;
    static constexpr int dualZicBytes = 2600;
    static constexpr int zirBytes = 5000;

    // The pedal's replies are timed on `clock` when given (it must outlive the fixture), else on a clock
    // of the fixture's own that only counts.
    explicit WriterFixture(DeviceManager::DeviceNumber device = DeviceManager::G1_Four,
                           VirtualClock *clock = nullptr);
    ~WriterFixture();

    // A ZD2 file: label, 0xC value, version at 89, type number at 95, index at 96, name at 100.
    static QByteArray zd2(const QString &name, quint32 index, quint8 typeNumber, quint32 value0xC, int size,
                          const QString &version = QStringLiteral("1.00"));

    // Adds a row; the effect, its .ZIC files and its .ZIR lie in the temporary folder.
    int addEffect(const EffectSpec &spec);
    EffectFile *file(int row) const;
    // Puts the row's effect on the pedal as a reading would have found it: its files (with
    // `headerIndex` in the header), and the row checked and marked installed in `group`.
    void install(int row, int group, quint32 headerIndex, const QString &version = QStringLiteral("1.00"));
    void setChecked(int row, bool checked);
    // The pedal's FLST_SEQ.ZT2 listing every installed row, plus these unknown records.
    void putFlst(const QHash<int, QVector<FlstSeqFile::Record>> &unknown = {});

    // Recounts the list and runs the normal-mode write; the writer's result.
    QString write(bool marksFromRead = true);
    QString clearAll();

    QByteArray pedalFile(const QString &name) const;
    QStringList pedalNames() const;
    // The pedal's FLST_SEQ.ZT2 as the tests' own reader parses it.
    FlstSeqFile::Parsed pedalFlst() const;
    // Whether any received command deleted or wrote a file.
    bool pedalWasChanged() const;

    DeviceManager::DeviceNumber device;
    VirtualClock ownClock;
    VirtualClock &clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal;
    EffectCatalogue catalogue;
    EffectModel model{nullptr, 2};
    QTemporaryDir folder;
    QHash<uchar, QByteArray> unknownRecords;
    EffectsWriter::Outcome outcome;
    QStringList progressTop;
    QStringList progressBottom;
    QVector<float> progressBottomValues;
    QStringList progressSingle;
    QVector<float> progressSingleValues;
    bool writerNormalMode = true;

private:
    QString run(bool clear, bool marksFromRead);
    QHash<int, int> m_groups;
};
