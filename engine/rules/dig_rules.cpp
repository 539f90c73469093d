/*
 * Works out from group ratings and tool caps alone whether a node can be dug, how fast and at what
 * wear; nothing is changed here.
 */
#include "engine/rules/dig_rules.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Dig times of "dig_immediate" for tools that list no capability for it.
std::optional<DigOutcome> immediate_outcome(int rating) {
    if (rating == 2) return DigOutcome{0.5, 0};
    if (rating == 3) return DigOutcome{0.1, 0};
    return std::nullopt;
}

}  // namespace

// For 10 uses one level above, 30 digs are due: 65536 / 30 rounds up to 2185, and 30 times that
// passes 65535. Rounding down would leave the tool whole after its last dig.
int wear_per_dig(int uses, int levels_above) {
    if (uses <= 0) return 0;
    const double digs = uses * std::pow(3.0, std::clamp(levels_above, 0, 10));
    return static_cast<int>(
        std::clamp(std::ceil((platform::max_wear + 1) / digs), 1.0, double(platform::max_wear + 1)));
}

std::optional<DigOutcome> dig_outcome(const platform::GroupRatings& node_groups, const platform::ToolCaps& caps) {
    const int level = node_groups.get("level");
    std::optional<DigOutcome> best;
    for (const auto& [group, cap] : caps.dig_caps) {
        if (level > cap.max_level) continue;
        const int rating = node_groups.get(group);
        const auto time = rating > 0 ? cap.times.find(rating) : cap.times.end();
        if (time == cap.times.end()) continue;
        const DigOutcome outcome{std::max(time->second, 0.0), wear_per_dig(cap.uses, cap.max_level - level)};
        // On equal times the cap visited first stays, and its wear with it.
        if (!best || outcome.time < best->time) best = outcome;
    }
    if (!best) best = immediate_outcome(node_groups.get("dig_immediate"));
    return best;
}

}  // namespace engine
