#pragma once

#include <chrono>

namespace varnly::bench {

// Adds up the wall-clock time between Start() and Stop() calls.
class Stopwatch {
public:
    void Start() { started_ = Clock::now(); }
    void Stop() { total_ += Clock::now() - started_; }
    double Milliseconds() const {
        return std::chrono::duration<double, std::milli>(total_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point started_{};
    Clock::duration total_{};
};

}  // namespace varnly::bench
