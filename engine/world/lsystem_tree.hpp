#pragma once
// Rule-grown trees: a text grown from an axiom by replacing "A" and "B", drawn by a turtle
// and written into the loaded map directly, without node callbacks.
//
// The turtle starts at the tree's base pointing up. Its symbols:
//   T    trunk at the cursor, shaped by trunk_type; then one node forward
//   F    branch wood at the cursor: one trunk node with thin_branches, else shaped like T;
//        then one node forward
//   f    leaves at the cursor; then one node forward
//   G g  one node forward / back, drawing nothing
//   + -  turn left / right about the turtle's up by `angle`
//   & ^  pitch down / up by `angle`
//   / *  roll right / left by `angle`
//   [ ]  keep / take back the cursor and heading ("]" without a kept state does nothing)
// Every other symbol ("A", "B" left over after the last round, ...) draws nothing.
//
// trunk_type "double" makes T a 2x2 column (the cursor and its +x, +z and +x+z neighbours),
// "crossed" the cursor and its four side neighbours; "single" and anything else one node.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "platform/geometry.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Server;

// Rounds of replacement done at most, and the longest text they may make: a round whose
// text would grow past it is not done.
inline constexpr int max_tree_rounds = 64;
inline constexpr std::size_t max_tree_symbols = std::size_t{1} << 18;
// Drawn nodes farther than this from the base on any axis are left out.
inline constexpr int max_tree_reach = 64;

enum class TreePart : unsigned char { trunk, leaves };

struct TreeNode {
    NodePos pos;
    TreePart part;
};

// The axiom after `rounds` rounds of replacing every "A" by rules_a and every "B" by rules_b.
std::string expand_tree_text(const platform::LsystemTreeDef& def, int rounds);

// The nodes the turtle draws for the text from `base`, in drawing order (repeats included).
std::vector<TreeNode> draw_tree(std::string_view text, const platform::LsystemTreeDef& def, const NodePos& base);

// Grows the tree with its base at pos. Up to random_level of the rounds are left out, their
// number drawn from the server's random source (no draw when random_level is 0). Trunk
// replaces air, replaceable nodes and leaves; leaves replace air and replaceable nodes; cells
// that are not loaded are never written. A written node starts with param2 0 and without
// metadata. A trunk or leaves name that is not a defined node grows nothing and is logged;
// an empty name leaves that part out.
void grow_lsystem_tree(Server& server, const platform::Position& pos, const platform::LsystemTreeDef& def);

}  // namespace engine
