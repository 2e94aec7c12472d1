#pragma once
// The application's sense of "now". Everything that asks what time it is goes through Clock, so
// tests can set the time instead of waiting for it. Main thread only.
#include <chrono>
#include <optional>

namespace platform::qt {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The wall clock, unless a test has set the time.
    static TimePoint now();
    // Seconds since the Unix epoch of now().
    static double seconds();

    // Tests: freeze the clock at t (advance() moves it on); reset() goes back to the wall clock.
    static void set(TimePoint t);
    static void advance(double seconds);
    static void reset();

private:
    static std::optional<TimePoint>& fixed();
};

}  // namespace platform::qt
