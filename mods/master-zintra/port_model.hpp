#pragma once
// The four-port model of flat devices as the controllers read it: ports A..D at x-1, z+1, x+1, z-1, the recorded input
// states in `real_portstates`, and the driven ports named by a controller's last four digits.
#include <optional>
#include <string>

#include "mods/master-zintra/duvidiz/zintra.hpp"

namespace mods::zintra::ports {

struct PortStates {
    bool a = false, b = false, c = false, d = false;
    friend bool operator==(const PortStates&, const PortStates&) = default;
};

void yc_update_real_portstates(const platform::Position& pos, const platform::NodeRecord& node,
                               const std::optional<ChangeInput>& rule, const std::string& newstate);
void lc_update_real_portstates(const platform::Position& pos, const std::optional<ChangeInput>& rule,
                               const std::string& newstate);
PortStates yc_get_real_portstates(const platform::Position& pos);
PortStates legacy_update_ports(const platform::Position& pos);
std::optional<PortStates> yc_get_virtual_portstates(const platform::Position& pos);
PortStates yc_merge_portstates(const PortStates& a, const PortStates& b);

} // namespace mods::zintra::ports
