// A dead player's items go into bones at the place of death: the cell where the player
// died when it can be dug, otherwise the nearest free cell around it, otherwise they are
// dropped into the world there. Nothing the player carried is lost.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "mods/bones/bones.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace mods::bones_files {

namespace {

// Counts cells along each axis, so the search covers a cube of 5 x 5 x 5 cells around the spot,
// 124 without the spot itself.
constexpr int search_radius = 2;

// Only a cell that reads exactly "air" counts as free; liquids, plants and "ignore" do not.
bool is_free(const platform::Position& pos) { return platform::read_node(pos).name == "air"; }

// Digs the death spot as the world; the spot when it is free afterwards.
std::optional<platform::Position> dug_spot(const platform::Position& spot, platform::ObjectHandle player) {
    // The node's own allow_dig is asked with the dead player, so a node that this player may not
    // dig stays and the search moves on to the cells around it.
    const platform::NodeRecord node = platform::read_node(spot);
    if (node.name == "ignore") return std::nullopt;
    if (node.name == "air") return spot;
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    if (def && def->allow_dig && !def->allow_dig(spot, player)) return std::nullopt;
    platform::dig_node_as_world(spot);
    // The cell is read again because the dig may be refused or may leave another node behind; only
    // air is accepted.
    if (is_free(spot)) return spot;
    return std::nullopt;
}

// The free cell nearest to the spot within the search radius (lower cells first on a tie).
std::optional<platform::Position> nearest_free(const platform::Position& spot) {
    std::vector<platform::Position> cells;
    // The spot itself is left out, as dug_spot has already been tried on it.
    for (int dy = -search_radius; dy <= search_radius; ++dy)
        for (int dx = -search_radius; dx <= search_radius; ++dx)
            for (int dz = -search_radius; dz <= search_radius; ++dz)
                if (dx || dy || dz) cells.push_back({spot.x + dx, spot.y + dy, spot.z + dz});
    // Equally distant cells are ordered by height, so the cell under the spot is tried before the
    // one above it. The sort is stable, so cells equal in both keep the loop order: smaller x
    // first, then smaller z.
    std::stable_sort(cells.begin(), cells.end(), [&](const platform::Position& a, const platform::Position& b) {
        const double da = platform::pos_distance(a, spot), db = platform::pos_distance(b, spot);
        return da != db ? da < db : a.y < b.y;
    });
    for (const platform::Position& cell : cells)
        if (is_free(cell)) return cell;
    return std::nullopt;
}

void empty_list(const platform::Inventory& inv, const char* list) {
    // Writes one empty stack for each slot the list has, so the list keeps its size.
    platform::set_list_stacks(inv, list, std::vector<platform::StackValue>(platform::list_size(inv, list)));
}

void drop_all(const platform::Position& at, const std::vector<platform::StackValue>& stacks) {
    for (const platform::StackValue& stack : stacks)
        if (!stack.empty()) platform::spawn_dropped_item(at, stack);
}

// Works in a fixed order: copy the stacks, find a cell, empty the player's lists, then store or
// drop the copies. Both outcomes use the copies alone, since the lists are empty by then.
void on_death(platform::ObjectHandle player) {
    // In creative mode the player keeps everything and no bones are placed; a missing setting
    // counts as off.
    if (platform::read_setting_bool("creative_mode").value_or(false)) return;
    const auto inv = platform::player_inventory(player);
    if (!inv) return;
    const std::string name = platform::object_player_name(player);
    const platform::Position spot = platform::node_position_of(platform::object_position(player));
    const platform::Facing facing = platform::facedir_from_direction(platform::look_direction(player));

    const std::vector<platform::StackValue> main = platform::get_list_stacks(*inv, "main");
    const std::vector<platform::StackValue> craft = platform::get_list_stacks(*inv, "craft");
    // Decides only whether the drop is logged. Bones are placed even for a player who carried
    // nothing.
    const bool carries = std::any_of(main.begin(), main.end(), [](const auto& s) { return !s.empty(); }) ||
                         std::any_of(craft.begin(), craft.end(), [](const auto& s) { return !s.empty(); });

    std::optional<platform::Position> cell = dug_spot(spot, player);
    if (!cell) cell = nearest_free(spot);
    // Emptied before anything is handed on, so no stack is both in the bones and still with the
    // player.
    empty_list(*inv, "main");
    empty_list(*inv, "craft");
    if (!cell) {
        drop_all(spot, main);
        drop_all(spot, craft);
        if (carries) platform::write_log("action", name + "'s items were dropped at " + platform::position_text(spot));
        return;
    }

    // The node has to stand before its metadata is filled, because the lists and texts below
    // belong to the node at this cell.
    platform::write_node(*cell, {"bones:bones", 0, static_cast<std::uint8_t>(facing)});
    const platform::NodeMeta meta = platform::node_meta(*cell);
    const platform::Inventory bones = platform::meta_inventory(meta);
    platform::set_list_size(bones, "main", bones_slots);
    // The first 32 slots keep their places in the bones. With a "main" of 40 slots, 32 are copied
    // here and the last 8 go to the rest; a shorter list is padded with empty stacks.
    std::vector<platform::StackValue> kept(main.begin(),
                                           main.begin() + std::min<std::size_t>(main.size(), bones_slots));
    kept.resize(bones_slots);
    platform::set_list_stacks(bones, "main", kept);
    std::vector<platform::StackValue> rest(main.begin() + std::min<std::size_t>(main.size(), bones_slots), main.end());
    rest.insert(rest.end(), craft.begin(), craft.end());
    // The overflow of "main" comes first, then the craft grid. Each stack goes where the bones
    // still have room, and what does not fit is dropped beside them.
    for (const platform::StackValue& stack : rest) {
        if (stack.empty()) continue;
        const platform::StackValue left = platform::add_to_list(bones, "main", stack);
        if (!left.empty()) platform::spawn_dropped_item(*cell, left);
    }
    platform::set_text(meta, "form", bones_form);
    platform::set_text(meta, "info_text", name + "'s fresh bones");
    // This name is what is_owner compares, and the time below is where the share time starts to
    // count.
    platform::set_text(meta, "owner", name);
    platform::set_integer(meta, "time", platform::game_time());
    // The first check comes after 10 seconds; on_timer then decides whether another follows.
    platform::start_node_timer(*cell, 10);
}

}  // namespace

void death() { platform::on_player_death(on_death); }

}  // namespace mods::bones_files
