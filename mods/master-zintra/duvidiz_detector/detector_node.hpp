#pragma once
// What both detectors share: the node definition they start from, their form, its submission
// and the once-a-second switch between their twins.
#include <functional>
#include <string>

#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/twin_nodes.hpp"
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/telvane.hpp"
#include "mods/common/recipes.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::detector {

inline std::string detector_form(const std::string& scan_label) {
    return "size[9,2.5]field[0.3,  0;9,2;scanname;" + scan_label +
           ":;${scanname}]field[0.3,1.5;4,2;telvane_channel;Telvane Channel (optional):;${telvane_channel}]"
           "button_exit[7,0.75;2,3;;Save]";
}

// A submission with both fields stores them and writes the form again; anyone may.
inline void submit_fields(const platform::Position& pos, const platform::NodeFormFields& fields,
                          const std::function<void(const platform::Position&)>& make_form) {
    const auto scanname = fields.find("scanname");
    const auto channel = fields.find("telvane_channel");
    if (scanname == fields.end() || channel == fields.end()) return;
    const auto meta = platform::node_meta(pos);
    platform::set_text(meta, "scanname", scanname->second);
    platform::set_text(meta, "telvane_channel", channel->second);
    make_form(pos);
}

// What both twins of a detector share: its form, its submission and its receptor.
inline zintra::TwinNodes detector_twins(const std::string& off_name, const std::string& on_name,
                                        const std::function<void(const platform::Position&)>& make_form) {
    zintra::TwinNodes twins({off_name, on_name});
    platform::NodeDef& def = twins.common;
    def.param1_mode = "light";
    def.walkable = true;
    def.sounds = default_().node_sound_stone_defaults();
    def.groups = {{"cracky", 3}};
    def.on_created = make_form;
    def.on_form_submit = [make_form](const platform::Position& pos, const std::string&,
                                     const platform::NodeFormFields& fields,
                                     platform::ObjectHandle) { submit_fields(pos, fields, make_form); };
    twins.roles = zintra::receptor_twins();
    return twins;
}

// Once a second: an off twin whose scan is true turns on, an on twin whose scan is false off.
inline void add_switching(const std::string& off_name, const std::string& on_name,
                          const std::function<bool(const platform::Position&)>& scan, bool keep_param2) {
    for (const bool on : {false, true}) {
        platform::PeriodicNodeAction action;
        action.node_names = {on ? on_name : off_name};
        action.interval = 1.0;
        action.chance = 1;
        action.action = [=](const platform::Position& pos, const platform::NodeRecord& node, int, int) {
            if (scan(pos) == on) return;
            platform::swap_node_keep_meta(
                pos, {on ? off_name : on_name, node.param1, keep_param2 ? node.param2 : std::uint8_t(0)});
            on ? zintra::receptor_off(pos) : zintra::receptor_on(pos);
        };
        platform::add_periodic_node_action(std::move(action));
    }
}

using recipes::shaped;

}  // namespace mods::detector
