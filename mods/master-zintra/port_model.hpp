#pragma once
// The controllers' side of the four-port model: the recorded inputs are the gates' (ports A..D
// at x-1, z+1, x+1, z-1 in `real_portstates`); the driven ports are named by a microcontroller's
// last four digits, and the programs see the merge of both.
#include <optional>
#include <string>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz/legacy.hpp"

namespace mods::zintra::ports {

using PortStates = gate_ports::PortStates;

void yc_update_real_portstates(const platform::Position& pos, const platform::NodeRecord& node,
                               const std::optional<ChangeInput>& rule, const std::string& newstate);
void lc_update_real_portstates(const platform::Position& pos, const std::optional<ChangeInput>& rule,
                               const std::string& newstate);
PortStates yc_get_real_portstates(const platform::Position& pos);
PortStates legacy_update_ports(const platform::Position& pos);
std::optional<PortStates> yc_get_virtual_portstates(const platform::Position& pos);
PortStates yc_merge_portstates(const PortStates& a, const PortStates& b);

// The recipe both controllers share: four silicon and three craftable conductors make two.
void define_controller_recipe(const std::string& output);

}  // namespace mods::zintra::ports
