#pragma once
// World editing: each player's region between two corners, markers at the corners, and the
// operations that fill, reshape, move and save whole regions at once.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"

namespace mods {

// An axis of the world: 0 x, 1 y, 2 z.
using Axis = int;

struct PlotwrightTable {
    template <class T> using ByPlayer = std::map<std::string, T, std::less<>>;

    // Per player, in memory only.
    ByPlayer<platform::Position> pos1, pos2;
    ByPlayer<int> set_pos;  // the corner the next punch sets (1 or 2)
    ByPlayer<platform::ObjectHandle> marker1, marker2;

    // The corners sorted per axis into (min, max).
    static std::pair<platform::Position, platform::Position> sort_pos(const platform::Position& a,
                                                                      const platform::Position& b);
    static std::int64_t volume(const platform::Position& a, const platform::Position& b);
    // The node name a player's name stands for: itself when a node has it, else "default:"
    // and it; nothing for a name that names no node, or "ignore".
    static std::optional<std::string> resolve_node_name(std::string_view name);
    static bool node_is_valid(std::string_view name) { return resolve_node_name(name).has_value(); }
    // The axis the player looks along most and its sign; nothing while the player is offline.
    static std::optional<std::pair<Axis, int>> player_axis(std::string_view player);
    // The same for a look direction: ties go to the later axis; a component of 0 gives -1.
    static std::pair<Axis, int> look_axis_of(const platform::Vector& dir);

    void mark_pos1(std::string_view player);
    void mark_pos2(std::string_view player);

    // Region operations; names are resolved node names. Each returns its count.
    static std::int64_t set(const platform::Position& a, const platform::Position& b, std::string_view name);
    static std::int64_t replace(const platform::Position& a, const platform::Position& b, std::string_view search,
                                std::string_view replacement);
    static std::int64_t dig(const platform::Position& a, const platform::Position& b);
    static std::int64_t hollow_cylinder(const platform::Position& base, Axis axis, std::int64_t length,
                                        std::int64_t radius, std::string_view name);
    static std::int64_t cylinder(const platform::Position& base, Axis axis, std::int64_t length, std::int64_t radius,
                                 std::string_view name);
    static std::int64_t spiral(const platform::Position& base, std::int64_t size, std::string_view name);

    static std::int64_t copy(const platform::Position& a, const platform::Position& b, Axis axis, std::int64_t amount);
    static std::int64_t move(const platform::Position& a, const platform::Position& b, Axis axis, std::int64_t amount);
    static std::int64_t stack(const platform::Position& a, const platform::Position& b, Axis axis, std::int64_t count);

    static std::int64_t transpose(const platform::Position& a, const platform::Position& b, Axis u, Axis w);
    static std::int64_t flip(const platform::Position& a, const platform::Position& b, Axis axis);
    static std::int64_t rotate(const platform::Position& a, const platform::Position& b, Axis axis, std::int64_t angle);

    // The region as schematic lines and their number.
    static std::pair<std::string, std::int64_t> serialize(const platform::Position& a, const platform::Position& b);
    // The nodes written by a schematic load, or why it wrote none. The area the nodes land in
    // is loaded first; names no module defines are written as they are, as the map keeps them.
    struct Loaded {
        std::int64_t count = 0;
        std::optional<std::string> refused;
    };
    static Loaded deserialize(const platform::Position& origin, std::string_view text);
    static Loaded deserialize_old(const platform::Position& origin, std::string_view text);
};

// The active server's world-editing table.
PlotwrightTable& plotwright();

void load_plotwright();

}  // namespace mods
