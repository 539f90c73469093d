#pragma once
// The cross-section of a cylinder by the midpoint circle, and the spiral's numbering.
#include <cstdint>
#include <utility>
#include <vector>

#include "mods/plotwright/plotwright.hpp"

namespace mods::plotwright_parts {

// The two axes across `axis`, in order: x gives y, z; y gives x, z; z gives x, y.
inline std::pair<Axis, Axis> other_axes(Axis axis) {
    if (axis == 0) return {1, 2};
    if (axis == 1) return {0, 2};
    return {0, 1};
}

// The (s, t) pairs of the midpoint circle of radius r.
std::vector<std::pair<std::int64_t, std::int64_t>> circle_pairs(std::int64_t r);

// The cells of one layer, by their offsets across the axis: the outline (hollow) or the disc.
class CircleSection {
public:
    CircleSection(std::int64_t r, bool filled);
    bool holds(std::int64_t db, std::int64_t dc) const {
        return cells_[static_cast<std::size_t>((db + radius) * side_ + (dc + radius))] != 0;
    }
    std::int64_t radius;
    std::int64_t count = 0;  // distinct cells

private:
    std::int64_t side_;
    std::vector<std::uint8_t> cells_;
};

// The square spiral's number of the cell (sx, sy): 1 at the centre, ring l holding
// (2l-1)^2+1 .. (2l+1)^2, starting at (-l, l-1), running towards smaller sy first and
// ending at (-l, l).
std::int64_t spiral_number(std::int64_t sx, std::int64_t sy);

}  // namespace mods::plotwright_parts
