#pragma once
// Deferred calls: each runs once, between server steps, when its time has come.
#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

class Scheduler {
public:
    // delay 0 = the next step.
    void call_later(double now, double delay, std::function<void()> fn) {
        pending_.push_back({now + (delay > 0 ? delay : 0), sequence_++, std::move(fn)});
    }

    // Runs every call due at `now`, oldest first; calls made meanwhile wait for the next step.
    template <class Guard> void run_due(double now, Guard&& guard) {
        std::vector<Call> due;
        std::vector<Call> later;
        for (auto& call : pending_) (call.at <= now ? due : later).push_back(std::move(call));
        pending_ = std::move(later);
        std::sort(due.begin(), due.end(),
                  [](const Call& a, const Call& b) { return a.at != b.at ? a.at < b.at : a.sequence < b.sequence; });
        for (auto& call : due) guard(call.fn);
    }

    void clear() { pending_.clear(); }
    std::size_t size() const { return pending_.size(); }

private:
    struct Call {
        double at;
        unsigned long long sequence;
        std::function<void()> fn;
    };
    std::vector<Call> pending_;
    unsigned long long sequence_ = 0;
};

}  // namespace engine
