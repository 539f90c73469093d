#pragma once
// Whether a tool's capabilities dig a node, how long it takes and how much the tool wears.
#include <optional>

#include "platform/definitions.hpp"
#include "platform/stack.hpp"

namespace engine {

struct DigOutcome {
    double time = 0;  // seconds
    int wear = 0;     // added to the tool per dig, out of 65535; 0 = no wear
};

// The fastest way these caps dig a node of these groups: a group of the tool's dig caps whose
// times list the node's rating in that group, with the node's "level" at most the cap's
// max_level. A node of "dig_immediate" 2 or 3 that no cap digs is dug by any tool, without wear.
// nullopt when the tool cannot dig the node.
std::optional<DigOutcome> dig_outcome(const platform::GroupRatings& node_groups, const platform::ToolCaps& caps);

// Wear of one dig by a capability good for `uses` digs, `levels_above` levels above the node:
// each level above triples the digs, and a tool of `uses` digs breaks on its last one.
int wear_per_dig(int uses, int levels_above);

}  // namespace engine
