#pragma once
// Fixes the program's clock (common/Clock.h) for the lifetime of the object
// and restores the previous source after it.
//
//   FixedClock clock(QDate(2024, 12, 31));   // today() is 31.12.2024, now() its noon

#include "common/Clock.h"

class FixedClock {
public:
    explicit FixedClock(const QDateTime& at)
        : m_at(at), m_previous(Clock::setSource([this] { return m_at; })) {}
    explicit FixedClock(const QDate& day) : FixedClock(QDateTime(day, QTime(12, 0))) {}
    ~FixedClock() { Clock::setSource(std::move(m_previous)); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // Moves the clock on (or back).
    void set(const QDateTime& at) { m_at = at; }
    void set(const QDate& day) { m_at = QDateTime(day, QTime(12, 0)); }

private:
    QDateTime m_at;
    Clock::Source m_previous;
};
