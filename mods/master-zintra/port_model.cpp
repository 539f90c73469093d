// The four-port model: recording and reading the input states of flat devices.
#include "mods/master-zintra/port_model.hpp"

#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra::ports {

using platform::Position;

namespace {

constexpr int port_offsets[4][3] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};

// The bit of the port a rule addresses: A 0, B 1, C 2, D 3; nothing for another offset.
std::optional<int> port_bit(const Rule& rule) {
    for (int i = 0; i < 4; ++i)
        if (rule.x == port_offsets[i][0] && rule.y == port_offsets[i][1] && rule.z == port_offsets[i][2]) return i;
    return std::nullopt;
}

PortStates decode(std::int64_t mask) {
    const auto bits = mask - 1;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

std::int64_t encode(const PortStates& p) { return 1 + p.a + 2 * p.b + 4 * p.c + 8 * p.d; }

} // namespace

void lc_update_real_portstates(const Position& pos, const std::optional<ChangeInput>& rule,
                               const std::string& newstate) {
    const auto meta = platform::node_meta(pos);
    if (!rule) {
        platform::set_integer(meta, "real_portstates", 1);
        return;
    }
    auto mask = platform::get_integer(meta, "real_portstates");
    if (mask < 1 || mask > 16) {
        legacy_update_ports(pos);
        mask = platform::get_integer(meta, "real_portstates");
    }
    auto bits = mask - 1;
    const bool on = newstate == zintra().state.on;
    const auto set = [&](const Rule& r) {
        if (const auto bit = port_bit(r)) bits = on ? (bits | (1 << *bit)) : (bits & ~(1 << *bit));
    };
    if (const auto* one = std::get_if<Rule>(&*rule)) set(*one);
    else
        for (const Rule& r : flattenrules(std::get<RuleList>(*rule))) set(r);
    platform::set_integer(meta, "real_portstates", bits + 1);
}

void yc_update_real_portstates(const Position& pos, const platform::NodeRecord&,
                               const std::optional<ChangeInput>& rule, const std::string& newstate) {
    lc_update_real_portstates(pos, rule, newstate);
}

PortStates yc_get_real_portstates(const Position& pos) {
    const auto mask = platform::get_integer(platform::node_meta(pos), "real_portstates");
    if (mask < 1 || mask > 16) return legacy_update_ports(pos);
    return decode(mask);
}

PortStates legacy_update_ports(const Position& pos) {
    bool on[4] = {};
    for (int i = 0; i < 4; ++i) {
        Rule r;
        r.x = port_offsets[i][0], r.y = port_offsets[i][1], r.z = port_offsets[i][2];
        const Position n = addPosRule(pos, r);
        const auto node = platform::read_node(n);
        const bool feeds = is_conductor_on(node, invertRule(r)) || is_receptor_on(node.name);
        on[i] = feeds && rules_link(n, pos).has_value();
    }
    const PortStates p{on[0], on[1], on[2], on[3]};
    platform::set_integer(platform::node_meta(pos), "real_portstates", encode(p));
    return p;
}

std::optional<PortStates> yc_get_virtual_portstates(const Position& pos) {
    const std::string name = platform::read_node(pos).name;
    const auto at = name.find(":microcontroller");
    if (at == std::string::npos || name.size() < at + 16 + 4) return std::nullopt;
    const std::string digits = name.substr(at + 16, 4);
    return PortStates{digits[3] == '1', digits[2] == '1', digits[1] == '1', digits[0] == '1'};
}

PortStates yc_merge_portstates(const PortStates& a, const PortStates& b) {
    return {a.a || b.a, a.b || b.b, a.c || b.c, a.d || b.d};
}

} // namespace mods::zintra::ports
