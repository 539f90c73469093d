// The winter package's entry: the settings first (they make the table afresh), then the snow
// placing and the package's other files.
#include <algorithm>

#include "mods/snow/snow.hpp"
#include "mods/snow/src/tierloft.hpp"
#include "platform/content_registry.hpp"
#include "platform/module.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

namespace {

using platform::Position;

constexpr int layer = 7;
constexpr int full_level = 63;

// One more layer on a snow node; a full node becomes a snow block.
void add_layer(const Position& at) {
    const int level = platform::read_node_level(at);
    if (level >= full_level) platform::write_node(at, {"default:snowblock"});
    else platform::write_node_level(at, std::min(level + layer, full_level));
}

// Snow grows on a snow node, fills an air cell, or lies on top of any other node that has air
// (or snow) above it; a liquid takes no snow.
void place_snow(const Position& point, bool) {
    const Position at = platform::node_position_of(point);
    const auto node = platform::read_node_if_loaded(at);
    if (!node || node->name == "ignore") return;
    if (node->name == "default:snow") return add_layer(at);
    if (node->name == "air") {
        platform::write_node(at, {"default:snow"});
        return;
    }
    if (const auto* def = platform::lookup_node_def(node->name); def && def->liquid_kind != "none") return;
    const Position above{at.x, at.y + 1, at.z};
    const auto over = platform::read_node_if_loaded(above);
    if (!over) return;
    if (over->name == "default:snow") add_layer(above);
    else if (over->name == "air") platform::write_node(above, {"default:snow"});
}

}  // namespace

platform::Value* SnowTable::find(std::string_view key) {
    for (auto& s : settings)
        if (s.key == key) return &s.value;
    return nullptr;
}

const platform::Value* SnowTable::find(std::string_view key) const {
    for (const auto& s : settings)
        if (s.key == key) return &s.value;
    return nullptr;
}

bool SnowTable::on(std::string_view key) const {
    const platform::Value* v = find(key);
    if (!v) return false;
    if (v->is_boolean()) return v->as_bool();
    if (v->is_number()) return v->as_number() != 0;
    return v->is_text() && platform::text_is_yes(v->as_text());
}

void SnowTable::place(const Position& point, bool from_weather) const { place_snow(point, from_weather); }

SnowTable& snow() { return platform::module_state<SnowTable>(); }

void load_snow() {
    snow_files::util();
    snow_files::nodes();
    snow_files::basic_stairs_slabs();
    snow_files::tierloft();
    snow_files::crafting();
    snow_files::aliases();
    snow_files::mapgen();
    snow_files::falling_snow();
    snow_files::snowball();
    snow_files::abms();
    snow_files::sled();
}

}  // namespace mods
