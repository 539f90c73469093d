// The controllers' reads of the four-port state, on the shared recorded inputs, and their recipe.
#include "mods/master-zintra/port_model.hpp"

#include <utility>

#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra::ports {

using platform::Position;

// Gives the controllers one way to reach port state. Recorded inputs are written and read through
// gate_ports, so gates and controllers share the same record, while driven ports are read from the
// node name. The merge then joins the two sets port by port. The shared crafting recipe is defined
// here as well.
void lc_update_real_portstates(const Position& pos, const std::optional<ChangeInput>& rule,
                               const std::string& newstate) {
    gate_ports::update_real_portstates(pos, rule, newstate);
}

// The node record is not used; the position alone selects the state to update.
void yc_update_real_portstates(const Position& pos, const platform::NodeRecord&, const std::optional<ChangeInput>& rule,
                               const std::string& newstate) {
    gate_ports::update_real_portstates(pos, rule, newstate);
}

PortStates yc_get_real_portstates(const Position& pos) { return gate_ports::get_real_portstates(pos); }

PortStates legacy_update_ports(const Position& pos) { return gate_ports::update_ports_from_neighbours(pos); }

// The digits run from D to A, so a name ending in ":microcontroller0101" has A and C on. A name
// without the marker, or with fewer than four characters after it, gives no value, which differs
// from four ports that are off.
std::optional<PortStates> yc_get_virtual_portstates(const Position& pos) {
    const platform::NodeName name = platform::read_node(pos).name;
    constexpr std::string_view marker = ":microcontroller";
    const auto at = name.find(marker);
    if (at == std::string::npos || name.size() < at + marker.size() + 4) return std::nullopt;
    const std::string digits = name.substr(at + marker.size(), 4);
    return PortStates{digits[3] == '1', digits[2] == '1', digits[1] == '1', digits[0] == '1'};
}

// A port is on when either set has it on, so neither source can switch off what the other drives.
PortStates yc_merge_portstates(const PortStates& a, const PortStates& b) {
    return {a.a || b.a, a.b || b.b, a.c || b.c, a.d || b.d};
}

void define_controller_recipe(const std::string& output) {
    const std::string silicon = "duvidiz_materials:silicon", conductor = "group:zintra_conductor_craftable";
    platform::CraftRecipe recipe;
    recipe.output = output;
    recipe.recipe = {{silicon, silicon, conductor}, {silicon, silicon, conductor}, {conductor, conductor, ""}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods::zintra::ports
