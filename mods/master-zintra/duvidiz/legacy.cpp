/*
 * Stores which of a device's four ports are powered as one integer in the node's metadata. Changes
 * arrive as rules, which are turned into ports, applied to the decoded state and written back.
 * When nothing usable is stored, the state is rebuilt by asking the four neighbours and saved, so
 * a read can also write metadata.
 */
#include "mods/master-zintra/duvidiz/legacy.hpp"

#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra::gate_ports {

namespace {
constexpr const char* key = "real_portstates";

PortStates decode(std::int64_t mask) { return from_bits(mask - 1); }

std::int64_t encode(const PortStates& p) { return 1 + p.a + 2 * p.b + 4 * p.c + 8 * p.d; }

// The port a rule addresses, by its offset.
bool* port_of(PortStates& p, const Rule& r) {
    // Sides map to separate cases: x-1 gives 2 (A), x+1 gives 4 (C), z+1 gives 5 (B), z-1 gives 1
    // (D). A zero offset gives 3 and no port; y is ignored.
    switch (r.x + 2 * r.z + 3) {
        case 1: return &p.d;
        case 2: return &p.a;
        case 4: return &p.c;
        case 5: return &p.b;
        default: return nullptr;
    }
}

const Rule port_rules[4] = {
    {-1, 0, 0, "", {}, {}, {}}, {0, 0, 1, "", {}, {}, {}}, {1, 0, 0, "", {}, {}, {}}, {0, 0, -1, "", {}, {}, {}}};
}  // namespace

Rule port_rule(int i, bool lettered) {
    Rule r = port_rules[i];
    if (lettered) r.name = std::string(1, port_letters[i]);
    return r;
}

PortStates update_ports_from_neighbours(const platform::Position& pos) {
    PortStates p;
    bool* ports[4] = {&p.a, &p.b, &p.c, &p.d};
    for (int i = 0; i < 4; ++i) {
        // The neighbour is asked from its own side, hence the inverted rule, and must also link to
        // this position to count.
        const platform::Position n = addPosRule(pos, port_rules[i]);
        *ports[i] = is_power_on(n, invertRule(port_rules[i])) && rules_link(n, pos).has_value();
    }
    platform::set_integer(platform::node_meta(pos), key, encode(p));
    return p;
}

void update_real_portstates(const platform::Position& pos, const std::optional<ChangeInput>& rule,
                            const std::string& newstate) {
    const auto meta = platform::node_meta(pos);
    if (!rule) {
        platform::set_integer(meta, key, 1);
        return;
    }
    // Seeds the ports that this change does not mention, so they are not taken as off.
    if (platform::get_integer(meta, key) == 0) update_ports_from_neighbours(pos);
    const std::int64_t mask = platform::get_integer(meta, key);
    PortStates p = decode(mask < 1 || mask > 16 ? 1 : mask);
    const bool on = newstate == zintra().state.on;
    const auto set = [&](const Rule& r) {
        if (bool* port = port_of(p, r)) *port = on;
    };
    if (const auto* one = std::get_if<Rule>(&*rule)) set(*one);
    else for_each_rule(std::get<RuleList>(*rule), set);
    platform::set_integer(meta, key, encode(p));
}

PortStates get_real_portstates(const platform::Position& pos) {
    const std::int64_t mask = platform::get_integer(platform::node_meta(pos), key);
    if (mask < 1 || mask > 16) return update_ports_from_neighbours(pos);
    return decode(mask);
}

}  // namespace mods::zintra::gate_ports

namespace mods::duvidiz_files {

// The four-port functions above need no registration; the core runs this file in its order.
void legacy() {}

}  // namespace mods::duvidiz_files
