#pragma once
// What each node type collides with, resolved once per content id into flat arrays: nothing
// (not walkable), the full cube (the fast path), or a list of boxes from its node box, chosen
// and turned by param2 for "facedir" and "wallmounted" types and cut to the node's level for
// "leveled" ones. Boxes are relative to the node's centre, corners ordered low to high.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Registry;
class Server;

enum class ShapeKind : std::uint8_t { none, full, fixed, leveled, facedir, wallmounted };

class NodeShapes {
public:
    explicit NodeShapes(const Registry& registry);

    // Ids beyond the resolved ones (interned later) count as full cubes when walkable.
    ShapeKind kind(platform::ContentId id) const { return id < entries_.size() ? entries_[id].kind : fallback(id); }

    // Calls f(box) for each box of a node of this content and param2.
    template <class F> void for_each_box(platform::ContentId id, std::uint8_t param2, F&& f) const {
        const ShapeKind k = kind(id);
        if (k == ShapeKind::none) return;
        if (k == ShapeKind::full || id >= entries_.size()) {
            f(full_cube);
            return;
        }
        const Entry& e = entries_[id];
        if (k == ShapeKind::leveled) {
            const int level = (param2 & level_mask) != 0 ? (param2 & level_mask) : e.initial_level;
            const double top = -0.5 + level / 64.0;
            for (const platform::Box& b : list(e.first)) {
                if (b.y1 >= top) continue;
                platform::Box cut = b;
                cut.y2 = top;
                f(cut);
            }
            return;
        }
        std::uint32_t which = e.first;
        if (k == ShapeKind::facedir) which += param2 % 24;
        if (k == ShapeKind::wallmounted) which += std::min<std::uint32_t>(param2 & 7, 5);
        for (const platform::Box& b : list(which)) f(b);
    }

    // The highest top of the node's boxes, relative to its centre; below -0.5 when it has none.
    double top(platform::ContentId id, std::uint8_t param2) const;

    std::uint64_t revision() const { return revision_; }
    std::size_t resolved_count() const { return entries_.size(); }

    static constexpr platform::Box full_cube{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
    static constexpr int level_mask = 0x3f;  // a leveled node keeps its level in param2's low six bits

private:
    struct Entry {
        ShapeKind kind = ShapeKind::full;
        std::uint8_t initial_level = 0;
        std::uint32_t first = 0;  // index of its (first) box list
    };
    struct ListRef {
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };
    struct BoxRange {
        const platform::Box* first;
        const platform::Box* last;
        const platform::Box* begin() const { return first; }
        const platform::Box* end() const { return last; }
    };

    BoxRange list(std::uint32_t index) const {
        const ListRef& r = lists_[index];
        return {boxes_.data() + r.offset, boxes_.data() + r.offset + r.count};
    }
    ShapeKind fallback(platform::ContentId id) const;
    std::uint32_t add_list(const std::vector<platform::Box>& boxes);

    const Registry& registry_;
    std::uint64_t revision_ = 0;
    std::vector<Entry> entries_;  // by content id
    std::vector<ListRef> lists_;
    std::vector<platform::Box> boxes_;
};

// The server's shapes, rebuilt when definitions or content ids changed since last asked.
const NodeShapes& node_shapes(Server& server);

// A box turned as a "facedir" node with this param2 turns (0..23), about the node's centre.
platform::Box turned_by_facedir(const platform::Box& box, int param2);

}  // namespace engine
