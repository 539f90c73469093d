// Stand-ins for the bows' further arrow kinds. They fly as the bows launch them and act where
// they strike a node: the teleport arrow brings its shooter to the cell before it, the dig
// arrow digs the node it struck, the build arrow places the shooter's first item before it.
// Each asks the protection test for its shooter before it changes a node.
#include <any>
#include <cmath>
#include <functional>
#include <string>

#include "outside/throwing_arrows/shot_arrow.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/voxel_world.hpp"

namespace outside {

namespace {

using Strike = std::function<void(ShotArrow&, const platform::Position& struck, const platform::Position& before)>;

// Goes by `player`, not `shooter`, and gives an empty name when that handle is unset; may_change
// takes the empty name as a refusal.
std::string shooter_name(const ShotArrow& arrow) {
    return arrow.player ? platform::object_player_name(arrow.player) : std::string();
}

// Only a protected position is reported as a violation; a nameless arrow is refused silently,
// before protection is asked about.
bool may_change(const ShotArrow& arrow, const platform::Position& pos) {
    const std::string name = shooter_name(arrow);
    if (name.empty()) return false;
    if (platform::is_protected_for(pos, name)) {
        platform::report_protection_violation(pos, name);
        return false;
    }
    return true;
}

// Defines both the item "throwing:<kind>" and the entity "throwing:<kind>_entity". The flight step
// is the same for each kind, and `strike` supplies what happens on impact.
void define_arrow(const std::string& kind, const char* description, const Strike& strike) {
    platform::ItemDef item;
    item.description = description;
    item.inventory_image = "throwing_" + kind + ".png";
    platform::define_craft_item("throwing:" + kind, std::move(item));

    platform::EntityType type;
    type.initial_properties.physical = false;
    type.initial_properties.visual = "wielditem";
    type.initial_properties.textures = {"throwing:arrow_box"};
    type.initial_properties.visual_size = {0.1, 0.1, 0.1};
    ShotArrow defaults;
    // Asks for `player` to be filled at the shot; the strikes below act through that handle and do
    // nothing without it.
    defaults.carries_player = true;
    type.own_defaults = defaults;
    // `strike` is captured by value because the step function outlives this call and the reference
    // passed to it.
    type.on_step = [strike](platform::EntityInstance& self, double dtime) {
        // The pointer form of any_cast gives null instead of throwing when the entity's own data
        // is not a ShotArrow.
        auto* arrow = std::any_cast<ShotArrow>(&self.own);
        if (!arrow) return;
        arrow->timer += dtime;
        const platform::Position pos = platform::object_position(self.object);
        const platform::NodeRecord node = platform::read_node(pos);
        // On the first step lastpos is still empty, so an arrow that starts inside a solid node
        // does not strike there; it needs one recorded position to have a cell to hand over as
        // `before`.
        if (arrow->lastpos && node.name != "air" && node.name != "throwing:light") {
            // `before` is the cell of the previous step, so a fast arrow may hand over one several
            // nodes back rather than the direct neighbour.
            strike(*arrow, platform::node_position_of(pos), platform::node_position_of(*arrow->lastpos));
            // Removal comes after the strike, which still uses the arrow's data, and it happens
            // even when the strike changed nothing.
            platform::remove_object(self.object);
            return;
        }
        arrow->lastpos = pos;
    };
    platform::define_entity_type("throwing:" + kind + "_entity", std::move(type));
}

}  // namespace

void define_teleport_arrow() {
    define_arrow("arrow_teleport", "Teleport Arrow",
                 [](ShotArrow& arrow, const platform::Position&, const platform::Position& before) {
                     if (arrow.player) platform::set_object_position(arrow.player, before);
                 });
}

void define_dig_arrow() {
    define_arrow("arrow_dig", "Dig Arrow",
                 [](ShotArrow& arrow, const platform::Position& struck, const platform::Position&) {
                     if (may_change(arrow, struck)) platform::dig_node_as_world(struck);
                 });
}

void define_build_arrow() {
    define_arrow("arrow_build", "Build Arrow",
                 [](ShotArrow& arrow, const platform::Position&, const platform::Position& before) {
                     // The name recorded at the shot may be empty or belong to an item that is not
                     // a node; neither can be placed.
                     if (arrow.node.empty() || !platform::lookup_node_def(arrow.node)) return;
                     // The air test comes first, so an occupied cell ends the strike without a
                     // protection report.
                     if (platform::read_node(before).name != "air" || !may_change(arrow, before)) return;
                     const auto inv = platform::player_inventory(arrow.player);
                     // Taking the item is the last check, so a refused placement costs the player
                     // nothing. An empty result means the item is no longer in the list, and then
                     // nothing is placed.
                     if (!inv || platform::take_from_list(*inv, "main", arrow.node).empty()) return;
                     platform::write_node(before, {arrow.node});
                 });
}

}  // namespace outside
