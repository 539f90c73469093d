// The digging tools (picks, shovels, axes, swords in six materials) and the bare hand.
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_files {

namespace {

using platform::DigCap;
using platform::ToolCaps;
using Times = std::map<int, double>;

// How far a material reaches: the node "level" it digs and the digs one of its tools lasts.
struct Material {
    const char* name;  // as in the item names
    const char* adjective;
    int level;
    int uses;
};

// One kind of tool in one material: dig times by rating, punch speed and punch damage.
struct ToolRow {
    Times times;
    double punch_interval;
    int damage;
    int uses_bonus = 0;  // added to the material's uses
};

struct Kind {
    const char* name;  // as in the item names
    const char* noun;
    const char* group;  // the dig group it is made for
    ToolRow rows[6];    // in the order of `materials`
};

const Material materials[] = {
    {"wood", "Wooden", 0, 10},   {"stone", "Stone", 1, 20}, {"steel", "Steel", 2, 20},
    {"bronze", "Bronze", 2, 30}, {"mese", "Mese", 3, 20},   {"diamond", "Diamond", 3, 30},
};

const Kind kinds[] = {
    {"pick",
     "Pickaxe",
     "cracky",
     {{{{3, 1.6}}, 1.2, 2},
      {{{2, 2.0}, {3, 1.0}}, 1.3, 3},
      {{{1, 4.0}, {2, 1.6}, {3, 0.8}}, 1.0, 4},
      {{{1, 4.0}, {2, 1.6}, {3, 0.8}}, 1.0, 4},
      {{{1, 2.4}, {2, 1.2}, {3, 0.6}}, 0.9, 5},
      {{{1, 2.0}, {2, 1.0}, {3, 0.5}}, 0.9, 5}}},
    {"shovel",
     "Shovel",
     "crumbly",
     {{{{1, 3.0}, {2, 1.6}, {3, 0.6}}, 1.2, 2},
      {{{1, 1.8}, {2, 1.2}, {3, 0.5}}, 1.4, 2},
      {{{1, 1.5}, {2, 0.9}, {3, 0.4}}, 1.1, 3, 10},
      {{{1, 1.5}, {2, 0.9}, {3, 0.4}}, 1.1, 3, 10},
      {{{1, 1.2}, {2, 0.6}, {3, 0.3}}, 1.0, 4},
      {{{1, 1.1}, {2, 0.5}, {3, 0.3}}, 1.0, 4}}},
    {"axe",
     "Axe",
     "choppy",
     {{{{2, 3.0}, {3, 1.6}}, 1.0, 2},
      {{{1, 3.0}, {2, 2.0}, {3, 1.3}}, 1.2, 3},
      {{{1, 2.5}, {2, 1.4}, {3, 1.0}}, 1.0, 4},
      {{{1, 2.5}, {2, 1.4}, {3, 1.0}}, 1.0, 4},
      {{{1, 2.2}, {2, 1.0}, {3, 0.6}}, 0.9, 6},
      {{{1, 2.1}, {2, 0.9}, {3, 0.5}}, 0.9, 7}}},
    {"sword",
     "Sword",
     "snappy",
     {{{{2, 1.6}, {3, 0.4}}, 1.0, 2},
      {{{2, 1.4}, {3, 0.4}}, 1.2, 4},
      {{{1, 2.5}, {2, 1.2}, {3, 0.35}}, 0.8, 6, 10},
      {{{1, 2.5}, {2, 1.2}, {3, 0.35}}, 0.8, 6, 10},
      {{{1, 2.0}, {2, 1.0}, {3, 0.35}}, 0.7, 7, 10},
      {{{1, 1.9}, {2, 0.9}, {3, 0.3}}, 0.7, 8, 10}}},
};

platform::ItemDef make_tool(const Kind& kind, const Material& material, const ToolRow& row) {
    ToolCaps caps;
    caps.punch_interval = row.punch_interval;
    caps.max_drop_level = material.level;
    caps.dig_caps[kind.group] = DigCap{row.times, material.uses + row.uses_bonus, material.level};
    caps.damage_groups = {{"fleshy", row.damage}};

    platform::ItemDef def;
    def.description = std::string(material.adjective) + " " + kind.noun;
    def.inventory_image = "default_tool_" + std::string(material.name) + kind.name + ".png";
    def.tool_caps = std::move(caps);
    return def;
}

// A player holding nothing digs soft ground, plants, wood and hand-breakable nodes slowly.
platform::ItemDef make_hand() {
    ToolCaps caps;
    caps.punch_interval = 0.9;
    caps.dig_caps = {
        {"crumbly", DigCap{{{2, 3.0}, {3, 0.7}}, 0, 0}},
        {"snappy", DigCap{{{3, 0.4}}, 0, 0}},
        {"choppy", DigCap{{{3, 1.5}}, 0, 0}},
        {"oddly_breakable_by_hand", DigCap{{{1, 3.5}, {2, 2.0}, {3, 0.7}}, 0, 0}},
        {"dig_immediate", DigCap{{{2, 0.5}, {3, 0.1}}, 0, 0}},
    };
    caps.damage_groups = {{"fleshy", 1}};

    platform::ItemDef def;
    def.item_kind = "none";
    def.wield_image = "wieldhand.png";
    def.tool_caps = std::move(caps);
    return def;
}

}  // namespace

void tools() {
    platform::define_item(":", make_hand());
    for (const auto& kind : kinds) {
        for (std::size_t m = 0; m < std::size(materials); ++m) {
            const auto& material = materials[m];
            platform::define_tool("default:" + std::string(kind.name) + "_" + material.name,
                                  make_tool(kind, material, kind.rows[m]));
        }
    }
}

}  // namespace mods::default_files
