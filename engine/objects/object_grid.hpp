#pragma once
// A grid of object positions for radius searches, rebuilt lazily after any object moved, came
// or went (Objects::positions_changed).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace engine {

class ObjectGrid {
public:
    static constexpr double cell_size = 16;
    // Searches over more cells than this scan every object instead.
    static constexpr std::int64_t max_cells = 27;

    bool valid() const { return valid_; }
    void invalidate() { valid_ = false; }
    void clear() {
        cells_.clear();
        valid_ = true;
    }
    void add(platform::ObjectHandle handle, const platform::Position& pos);
    // Calls fn on the handle of every object filed in a cell that the box around centre touches;
    // false (nothing called) when the box spans more than max_cells cells.
    bool for_each_near(const platform::Position& centre, double radius,
                       const std::function<void(platform::ObjectHandle)>& fn) const;

private:
    static std::int64_t cell_of(double v);
    static std::uint64_t key(std::int64_t x, std::int64_t y, std::int64_t z);
    std::unordered_map<std::uint64_t, std::vector<platform::ObjectHandle>> cells_;
    bool valid_ = false;
};

}  // namespace engine
