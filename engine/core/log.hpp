#pragma once
// The server log: keeps recent lines and hands each line to its sinks as it is written.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Server;

class Log {
public:
    using Sink = std::function<void(std::string_view level, std::string_view text)>;
    using SinkId = int;
    struct Line {
        std::string level;
        std::string text;
    };

    // The sink present from the start: writes "level: text" to stderr.
    static constexpr SinkId stderr_sink = 0;
    // Level of plain console lines.
    static constexpr std::string_view console_level = "console";
    // How many of the latest lines are kept.
    static constexpr std::size_t kept_lines = 10000;

    // Starts with the stderr sink and reports the problems the settings met while reading.
    explicit Log(Server& server);

    // Levels in use: "action", "error", and console_level for plain console lines.
    void write(std::string_view level, std::string_view text);
    void console(std::string_view text) { write(console_level, text); }

    SinkId add_sink(Sink sink);
    void remove_sink(SinkId id);

    const std::deque<Line>& lines() const { return lines_; }
    // Whether a kept line of that level contains the fragment.
    bool contains(std::string_view level, std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    void deliver(const Line& line);

    struct SinkSlot {
        SinkId id;
        Sink sink;
    };
    std::vector<SinkSlot> sinks_;
    SinkId next_id_ = stderr_sink + 1;
    std::deque<Line> lines_;
    std::deque<Line> pending_;  // lines written by a sink while another line is being delivered
    bool delivering_ = false;
};

}  // namespace engine
