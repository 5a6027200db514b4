#pragma once

#include "support/VirtualClock.h"

#include <QString>
#include <QTextStream>

#include <atomic>

// What the benchmarks share: the real clock for a simulated pedal, and the line each figure is printed as.
namespace BenchSupport {

// Sleeps for real and moves the simulated pedal's time on by as much; sums what was asked for.
class RealTimeClock : public VirtualClock
{
public:
    void sleep(int ms) override
    {
        MidiClock::sleep(ms);
        VirtualClock::sleep(ms);
        m_asked += ms;
    }
    qint64 asked() const { return m_asked.load(); }

private:
    std::atomic<qint64> m_asked{0};
};

// BENCH<TAB>figure<TAB>measured<TAB>unit<TAB>target<TAB>ratio
inline void printLine(const QString &figure, double measured, const QString &unit, double target,
                      int decimals = 1)
{
    QTextStream out(stdout);
    out << "BENCH\t" << figure << '\t' << QString::number(measured, 'f', decimals) << '\t' << unit << '\t'
        << QString::number(target, 'f', decimals) << '\t' << QString::number(measured / target, 'f', 4)
        << '\n';
}

} // namespace BenchSupport
