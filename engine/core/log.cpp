#include "engine/core/log.hpp"

#include <algorithm>
#include <iostream>

#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"

namespace engine {

Log::Log(Server& server) {
    sinks_.push_back({stderr_sink, [](std::string_view level, std::string_view text) {
                          std::cerr << level << ": " << text << '\n';
                      }});
    for (const auto& problem : server.settings().problems()) write("error", problem);
}

void Log::write(std::string_view level, std::string_view text) {
    Line line{std::string(level), std::string(text)};
    lines_.push_back(line);
    if (lines_.size() > kept_lines) lines_.pop_front();
    // A sink that writes to the log gets its line delivered after the current one.
    pending_.push_back(std::move(line));
    if (delivering_) return;
    delivering_ = true;
    try {
        while (!pending_.empty()) {
            const Line next = std::move(pending_.front());
            pending_.pop_front();
            deliver(next);
        }
    } catch (...) {
        pending_.clear();
        delivering_ = false;
        throw;
    }
    delivering_ = false;
    std::erase_if(sinks_, [](const SinkSlot& slot) { return !slot.sink; });
}

void Log::deliver(const Line& line) {
    // Sinks added meanwhile join at the end; removed ones stay as empty slots until delivery ends.
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
        if (sinks_[i].sink) {
            const Sink sink = sinks_[i].sink;  // the slot may move if a sink adds another
            sink(line.level, line.text);
        }
    }
}

Log::SinkId Log::add_sink(Sink sink) {
    const SinkId id = next_id_++;
    if (sink) sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::remove_sink(SinkId id) {
    for (auto& slot : sinks_) {
        if (slot.id == id) slot.sink = nullptr;
    }
    if (!delivering_) std::erase_if(sinks_, [](const SinkSlot& slot) { return !slot.sink; });
}

bool Log::contains(std::string_view level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
