#pragma once
// The off and on node types of one circuit device, built from one description: what both share,
// what differs by state, and the circuit roles of each.
#include <functional>
#include <string>
#include <utility>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/definitions.hpp"

namespace mods::zintra {

struct TwinNames {
    std::string off;
    std::string on;
    const std::string& of(bool on_state) const { return on_state ? on : off; }
};

// "<base>_off" and "<base>_on".
inline TwinNames twin_names(const std::string& base) { return {base + "_off", base + "_on"}; }

// "off" or "on", as the twins' names and textures spell their state.
inline const char* state_word(bool on) { return on ? "on" : "off"; }

struct TwinNodes {
    explicit TwinNodes(TwinNames twin_names) : names(std::move(twin_names)) {}

    TwinNames names;
    platform::NodeDef common;  // the fields both twins share
    // The twin players carry is the off one, or the on one when `item_is_on`; the other is left
    // out of the creative inventory and drops `drop` ("" = the carried twin's name).
    bool item_is_on = false;
    std::string drop;
    std::string item_description;                           // the carried twin's description; "" = common's
    std::function<void(platform::NodeDef&, bool on)> each;  // what differs by state, set last
    std::function<Duvidiz(bool on)> roles;
};

// Defines the carried twin, then the other.
void define_twin_nodes(const TwinNodes& twins);

// Roles of both twins: a receptor in the twin's state; a single-wire conductor between the two;
// an effector that swaps the node to its twin (on when powered, off when no longer).
std::function<Duvidiz(bool on)> receptor_twins(Rules rules = {});
std::function<Duvidiz(bool on)> conductor_twins(const TwinNames& names, Rules rules = {});
std::function<Duvidiz(bool on)> swapping_effector_twins(const TwinNames& names, Rules rules = {});

}  // namespace mods::zintra
