/*
 * Computes which cells a round cross-section covers and numbers the cells of a square spiral, in
 * whole numbers throughout. CircleSection mirrors the one-eighth arc from circle_pairs into a full
 * outline or disc.
 */
#include "mods/plotwright/shapes.hpp"

#include <algorithm>
#include <cstdlib>

namespace mods::plotwright_parts {

// Walks s up from 0 and lowers t whenever d reaches 0 or more, until they cross. Radius 3 gives
// (0,3), (1,3), (2,2); radius 0 gives only (0,0).
std::vector<std::pair<std::int64_t, std::int64_t>> circle_pairs(std::int64_t r) {
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    std::int64_t s = 0, t = r, d = -r;
    while (s <= t) {
        pairs.emplace_back(s, t);
        d += 2 * s + 1;
        if (d >= 0) {
            --t;
            d -= 2 * t;
        }
        ++s;
    }
    return pairs;
}

CircleSection::CircleSection(std::int64_t r, bool filled)
    : radius(r), side_(2 * r + 1), cells_(static_cast<std::size_t>(side_ * side_), 0) {
    auto mark = [&](std::int64_t db, std::int64_t dc) {
        auto& cell = cells_[static_cast<std::size_t>((db + r) * side_ + (dc + r))];
        // Mirrored points and filled lines overlap, so only the first mark counts: radius 1 holds
        // 4 cells hollow, 5 filled.
        count += cell == 0;
        cell = 1;
    };
    auto line = [&](std::int64_t half, std::int64_t dc) {
        for (std::int64_t db = -half; db <= half; ++db) mark(db, dc);
    };
    for (const auto& [s, t] : circle_pairs(r)) {
        if (filled) {
            line(s, t), line(s, -t), line(t, s), line(t, -s);
            continue;
        }
        for (const int sb : {1, -1})
            for (const int sc : {1, -1}) mark(sb * s, sc * t), mark(sb * t, sc * s);
    }
}

std::int64_t spiral_number(std::int64_t sx, std::int64_t sy) {
    const std::int64_t l = std::max(std::abs(sx), std::abs(sy));
    if (l == 0) return 1;
    const std::int64_t base = (2 * l - 1) * (2 * l - 1);
    std::int64_t t;
    // The corner (-l, l) must fall through to the last case: here it would get t = 0, the previous
    // ring's last number. For l = 1 it gets 1 + 8 = 9.
    if (sx == -l && sy < l) t = l - sy;
    else if (sy == -l) t = 2 * l + (sx + l);
    else if (sx == l) t = 4 * l + (sy + l);
    else t = 6 * l + (l - sx);
    return base + t;
}

}  // namespace mods::plotwright_parts
