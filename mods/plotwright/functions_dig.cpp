// Digging a region as the world would, cell by cell, with the drops gathered: each map block's
// drops of one kind lie as full stacks at the first cell dug there. The hand-out in place is
// not asked, since it may make one lying item per dug node (or per item); in creative mode a
// dig without a digger yields nothing, as there.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;
using platform::StackValue;

namespace {

constexpr std::int64_t block_side = 16;

class DropGatherer {
public:
    // Takes the drop hand-out's place until hand_out().
    DropGatherer() : handout_(platform::node_drops_handler()) {
        platform::set_node_drops_handler(
            [this](const Position& pos, const std::vector<StackValue>& drops, platform::ObjectHandle) {
                for (const StackValue& stack : drops) add(pos, stack);
            });
    }
    ~DropGatherer() { platform::set_node_drops_handler(handout_); }
    DropGatherer(const DropGatherer&) = delete;
    DropGatherer& operator=(const DropGatherer&) = delete;

    // Puts the hand-out back and lays the gathered drops down, block by block.
    void hand_out() {
        platform::set_node_drops_handler(handout_);
        if (platform::read_setting_bool("creative_mode").value_or(false)) piles_.clear();
        for (auto& [key, pile] : piles_) {
            StackValue stack = pile.kind;
            stack.count = 1;
            const std::int64_t most = std::max(platform::stack_max(stack), 1);
            for (std::int64_t left = pile.count; left > 0; left -= most) {
                stack.count = static_cast<int>(std::min(left, most));
                platform::spawn_dropped_item(pile.at, stack);
            }
        }
        piles_.clear();
    }

private:
    struct Pile {
        Position at;
        StackValue kind;
        std::int64_t count = 0;
    };
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::string, int, std::string>;

    void add(const Position& pos, const StackValue& stack) {
        if (stack.empty()) return;
        const Vec3 p = to_vec(pos);
        Key key{floor_div(p[0], block_side),
                floor_div(p[1], block_side),
                floor_div(p[2], block_side),
                stack.name,
                stack.wear,
                stack.metadata};
        auto [it, added] = piles_.try_emplace(std::move(key));
        if (added) it->second.at = pos, it->second.kind = stack;
        it->second.count += stack.count;
    }

    platform::NodeDropsHandler handout_;
    std::map<Key, Pile> piles_;
};

}  // namespace

std::int64_t PlotwrightTable::dig(const Position& a, const Position& b) {
    const CellBox region = region_of(a, b);
    const CellBox inside = within_world(region);
    if (!inside.empty()) {
        DropGatherer drops;
        Vec3 p;
        for (p[0] = inside.lo[0]; p[0] <= inside.hi[0]; ++p[0])
            for (p[1] = inside.lo[1]; p[1] <= inside.hi[1]; ++p[1])
                for (p[2] = inside.lo[2]; p[2] <= inside.hi[2]; ++p[2]) platform::dig_node_as_world(to_position(p));
        drops.hand_out();
    }
    return region.volume();
}

}  // namespace mods
