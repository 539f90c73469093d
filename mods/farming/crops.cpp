// Wheat and cotton: eight stages each, their seeds, and the rules that grow them.
#include <optional>
#include <string>
#include <vector>

#include "mods/default/default.hpp"
#include "mods/farming/farming.hpp"
#include "mods/farming/seeds.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::farming_parts {

namespace {

using platform::DropChoice;
using platform::Position;

// Drops, node definitions and the end of growth all follow from this number; each stage also needs
// its own texture.
constexpr int last_stage = 8;
constexpr int min_growth_light = 13;

// Builds names such as "farming:wheat_1", the form the seeds use for the node they plant.
std::string stage_name(const std::string& crop, int stage) { return "farming:" + crop + "_" + std::to_string(stage); }

// Each entry is tried on its own; ripe crops yield surely, young ones seldom.
platform::DropTable crop_drops(const std::string& crop, int stage) {
    platform::DropTable table;
    // The rarity means one in that many, and it falls as the crop ripens: base is 8 at stage 1 and
    // 1 at stage 8. Ripe wheat thus gives one wheat for certain and a second half of the time, and
    // the same for seeds; at stage 1 the chances are 1 in 8 and 1 in 16. Ripe cotton gives each
    // item at 1 in 1, 1 in 2 and 1 in 3.
    const int base = last_stage + 1 - stage;
    if (crop == "wheat") {
        for (const char* item : {"farming:wheat", "farming:seed_wheat"}) {
            table.items.push_back(DropChoice{{item}, base});
            table.items.push_back(DropChoice{{item}, 2 * base});
        }
    } else {
        for (const char* item : {"farming:string", "farming:seed_cotton"})
            for (int k = 1; k <= 3; ++k) table.items.push_back(DropChoice{{item}, k * base});
    }
    return table;
}

platform::NodeDef crop_node(const std::string& crop, int stage) {
    platform::NodeDef def;
    def.draw_kind = "plantlike";
    def.face_textures = {"farming_" + crop + "_" + std::to_string(stage) + ".png"};
    def.param1_mode = "light";
    def.waving = 1;
    def.walkable = false;
    def.replaceable = true;
    def.ground_content = true;
    def.selection_box = platform::BoxSpec{"fixed", {{-0.5, -0.5, -0.5, 0.5, -5.0 / 16, 0.5}}, {}, {}, {}};
    // The group named after the crop carries the stage as its rating. grow() reads the stage back
    // from it, and growth_rule() uses it to match all stages at once.
    def.groups = {{"snappy", 3},       {"flammable", 2}, {"plant", 1}, {crop, stage}, {"not_in_creative_inventory", 1},
                  {"attached_node", 1}};
    def.drop = crop_drops(crop, stage);
    def.sounds = default_().node_sound_leaves_defaults();
    return def;
}

void grow(const std::string& crop, const Position& pos, const platform::NodeRecord& node) {
    const int stage = platform::item_group_rating(node.name, crop);
    if (stage >= last_stage) return;
    const platform::NodeName below = platform::read_node({pos.x, pos.y - 1, pos.z}).name;
    // The rule's neighbour condition accepts soil of any rating beside the plant, so the node
    // directly below is checked here and must be rated 3 or more.
    if (platform::item_group_rating(below, "soil") < 3) return;
    const auto light = platform::node_light(pos);
    // The light may be unknown, which counts as too dark; exactly 13 is enough.
    if (!light || *light < min_growth_light) return;
    platform::write_node(pos, {stage_name(crop, stage + 1)});
}

void growth_rule(const std::string& crop, double interval) {
    platform::PeriodicNodeAction rule;
    rule.node_names = {"group:" + crop};
    rule.neighbors = {"group:soil"};
    rule.interval = interval;
    // With a chance of 1 in 2, a wheat stage takes about 180 seconds on average, so the seven
    // steps from stage 1 to 8 take about 21 minutes if soil and light stay good.
    rule.chance = 2;
    rule.action = [crop](const Position& pos, const platform::NodeRecord& node, int, int) { grow(crop, pos, node); };
    platform::add_periodic_node_action(std::move(rule));
}

}  // namespace

void crops() {
    for (const std::string crop : {"wheat", "cotton"})
        for (int stage = 1; stage <= last_stage; ++stage)
            platform::define_node(stage_name(crop, stage), crop_node(crop, stage));
    // Ripe plants match these rules too, but grow() returns at once for them.
    growth_rule("wheat", 90);
    growth_rule("cotton", 80);
}

}  // namespace mods::farming_parts
