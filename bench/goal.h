#pragma once
// Every figure of a benchmark ends in "met" or "MISSED" against its goal, and the program's exit status
// says whether all were met; scripts/bench lists the misses of all benchmarks at its end.
#include <QString>
#include <cstdio>

class Goals
{
public:
    explicit Goals(const char *bench) : m_bench(bench) {}
    // Prints "<bench>: <figure>; goal <goal>: met|MISSED" and notes a miss.
    bool line(const QString &figure, const QString &goal, bool met)
    {
        std::printf("%s: %s; goal %s: %s\n", m_bench, qPrintable(figure), qPrintable(goal), met ? "met" : "MISSED");
        std::fflush(stdout);
        m_missed = m_missed || !met;
        return met;
    }
    bool missed() const { return m_missed; }
    int exitCode() const { return m_missed ? 1 : 0; }

private:
    const char *m_bench;
    bool m_missed = false;
};
