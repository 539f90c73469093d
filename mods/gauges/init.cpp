/*
 * Spawns sprite entities above players and furnaces and keeps their textures in step with what
 * they measure. load_gauges defines both entity types, then hooks joining, leaving and node
 * placement. The add functions spawn an entity and write its target into the entity's own field;
 * from then on the step callback reads that target and picks a texture, or removes the entity when
 * the target is gone. The table of health gauges serves the leave hook, which has just the player
 * to go by.
 */
#include "mods/gauges/gauges.hpp"

#include <any>
#include <map>
#include <string>

#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

// The health gauge floating over each online player, by player name.
struct HpGauges {
    std::map<std::string, platform::ObjectHandle> by_player;
};

HpGauges& hp_gauges() { return platform::module_state<HpGauges>(); }

// A player without an entry, for example because the spawn failed on joining, needs no cleanup.
void remove_HP_gauge(platform::ObjectHandle player) {
    auto& by_player = hp_gauges().by_player;
    const auto found = by_player.find(platform::object_player_name(player));
    if (found == by_player.end()) return;
    platform::remove_object(found->second);
    by_player.erase(found);
}

// The full "20.png" is just the starting look, replaced by the first step that finds its target.
platform::EntityProperties gauge_look(const platform::Vector& size) {
    platform::EntityProperties look;
    look.physical = false;
    look.collision_box = {};
    look.visual = "sprite";
    look.textures = {"20.png"};
    look.visual_size = size;
    return look;
}

void show(platform::ObjectHandle gauge, const std::string& texture) {
    platform::EntityPropertiesChange change;
    change.textures = std::vector<platform::TextureSpec>{texture};
    platform::set_object_properties(gauge, change);
}

// Looks the player up again by name on each step. A missing record, an empty wielder, an empty
// name or a player who is no longer found all end in removal of the gauge. With 13 health points
// the texture is "13.png".
void hp_step(platform::EntityInstance& self, double) {
    const auto* own = std::any_cast<HpGauge>(&self.own);
    const std::string name = own && own->wielder ? platform::object_player_name(own->wielder) : std::string();
    const platform::ObjectHandle player = name.empty() ? platform::ObjectHandle{} : platform::find_player(name);
    if (!player) {
        platform::remove_object(self.object);
        return;
    }
    show(self.object, std::to_string(platform::object_hp(player)) + ".png");
}

void furnace_step(platform::EntityInstance& self, double) {
    const auto* own = std::any_cast<FurnaceGauge>(&self.own);
    // The order of the tests matters: the position is dereferenced only after the record and its
    // optional are known to be present. Air at that position means the furnace is gone.
    if (!own || !own->wielder || platform::read_node(*own->wielder).name == "air") {
        platform::remove_object(self.object);
        return;
    }
    // The "perc" text of the node's metadata is used as it stands, so "7" shows "7.png".
    show(self.object, platform::get_text(platform::node_meta(*own->wielder), "perc") + ".png");
}

}  // namespace

void add_HP_gauge(platform::ObjectHandle player) {
    const platform::ObjectHandle gauge = platform::spawn_entity(platform::object_position(player), "gauges:hp_bar");
    if (!gauge) return;
    // Being attached, the gauge follows the player, and hp_step has no position to update.
    platform::attach_object(gauge, player, "", {0, 9, 0}, {0, 0, 0});
    if (auto* record = platform::entity_record(gauge)) record->own = HpGauge{player};
    hp_gauges().by_player[platform::object_player_name(player)] = gauge;
}

// Runs for each placed node and returns false on every path. The entity floats one node higher,
// but the record keeps pos itself, because furnace_step reads the furnace's node and metadata
// there.
bool add_furnace_gauge(const platform::Position& pos, const platform::NodeRecord& new_node, platform::ObjectHandle,
                       const platform::NodeRecord&, const platform::StackValue&) {
    if (new_node.name != "default:furnace" && new_node.name != "default:furnace_active") return false;
    const platform::ObjectHandle gauge = platform::spawn_entity(pos + platform::Vector{0, 1, 0}, "gauges:furnace_bar");
    if (!gauge) return false;
    if (auto* record = platform::entity_record(gauge)) record->own = FurnaceGauge{pos};
    return false;
}

void load_gauges() {
    platform::EntityType hp;
    hp.initial_properties = gauge_look({1, 1.0 / 16, 5});
    // The defaults carry no target, so a gauge whose record is not filled in after spawning is
    // removed by its own step.
    hp.own_defaults = HpGauge{};
    hp.on_step = hp_step;
    platform::define_entity_type("gauges:hp_bar", std::move(hp));

    platform::EntityType furnace;
    furnace.initial_properties = gauge_look({14.0 / 16, 1.0 / 20, 5});
    furnace.own_defaults = FurnaceGauge{};
    furnace.on_step = furnace_step;
    platform::define_entity_type("gauges:furnace_bar", std::move(furnace));

    platform::on_player_join(add_HP_gauge);
    platform::on_player_leave(remove_HP_gauge);
    platform::on_node_placed(add_furnace_gauge);
}

}  // namespace mods
