/*
 * Builds the few definitions that must exist before a game adds its own. Each maker fills a fresh
 * definition and returns it by value, so the caller owns it and nothing is shared. Air and ignore
 * start from one common helper, while the unknown node keeps the defaults of NodeDef for whatever
 * is not set here.
 */
#include "engine/content/builtin_defs.hpp"

namespace engine {

namespace {

platform::NodeDef invisible_node(const char* name) {
    platform::NodeDef def;
    def.name = name;
    def.item_kind = "node";
    def.draw_kind = "airlike";
    def.walkable = false;
    def.pointable = false;
    def.diggable = false;
    def.ground_content = false;
    def.drop = std::string{};
    def.groups.set("not_in_creative_inventory", 1);
    return def;
}

// The times map a group rating to a dig time. A rating without an entry has none: the hand's
// crumbly lists 3 but not 1 or 2.
platform::DigCap dig_cap(std::map<int, double> times) {
    platform::DigCap cap;
    cap.times = std::move(times);
    cap.uses = 0;
    cap.max_level = 1;
    return cap;
}

}  // namespace

platform::NodeDef make_air_def() {
    auto def = invisible_node(air_name);
    def.replaceable = true;
    def.passes_sunlight = true;
    def.param1_mode = "light";
    return def;
}

platform::NodeDef make_ignore_def() { return invisible_node(ignore_name); }

platform::NodeDef make_unknown_def() {
    platform::NodeDef def;
    def.name = "unknown";
    def.item_kind = "node";
    def.description = "Unknown Node";
    def.face_textures = {"unknown_node.png"};
    def.groups.set("not_in_creative_inventory", 1);
    // Rating 3 meets the built-in hand's entry of 0.7 for this group, so no tool is needed.
    def.groups.set("oddly_breakable_by_hand", 3);
    def.drop = std::string{};  // digging it must not mint items of an undefined name
    return def;
}

platform::ItemDef make_hand_def() {
    platform::ItemDef def;
    def.name = "";
    def.item_kind = "none";
    def.wield_image = "wieldhand.png";
    platform::ToolCaps caps;
    caps.punch_interval = 0.9;
    caps.max_drop_level = 0;
    caps.dig_caps = {
        {"crumbly", dig_cap({{3, 0.7}})},
        {"snappy", dig_cap({{3, 0.4}})},
        {"choppy", dig_cap({{3, 1.5}})},
        {"oddly_breakable_by_hand", dig_cap({{1, 3.5}, {2, 2.0}, {3, 0.7}})},
        {"dig_immediate", dig_cap({{2, 0.5}, {3, 0.1}})},
    };
    caps.damage_groups = {{"fleshy", 1}};
    def.tool_caps = caps;
    return def;
}

}  // namespace engine
