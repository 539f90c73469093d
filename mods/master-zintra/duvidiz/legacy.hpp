#pragma once
// The four-port state that the gates and both controllers share: the inputs recorded in
// `real_portstates` (1 + A + 2B + 4C + 8D; 0 = nothing recorded yet), ports A..D at x-1, z+1,
// x+1, z-1.
#include <cstdint>
#include <optional>
#include <string>

#include "mods/master-zintra/duvidiz/zintra.hpp"

namespace mods::zintra::gate_ports {

struct PortStates {
    bool a = false, b = false, c = false, d = false;
    friend bool operator==(const PortStates&, const PortStates&) = default;
};

inline constexpr const char* port_letters = "ABCD";

// Port i (0 = A .. 3 = D) of a state; the state whose ports are the bits A = 1 .. D = 8.
inline bool port_bit(const PortStates& p, int i) { return i == 0 ? p.a : i == 1 ? p.b : i == 2 ? p.c : p.d; }
inline PortStates from_bits(std::int64_t bits) {
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

// The rule reaching port i, named by its letter when `lettered`.
Rule port_rule(int i, bool lettered);

// Records a change at the port of the rule (every port of a list); without a rule, all off.
void update_real_portstates(const platform::Position& pos, const std::optional<ChangeInput>& rule,
                            const std::string& newstate);
PortStates get_real_portstates(const platform::Position& pos);
// Recomputes the recorded ports from the neighbours that feed the device now.
PortStates update_ports_from_neighbours(const platform::Position& pos);

}  // namespace mods::zintra::gate_ports
