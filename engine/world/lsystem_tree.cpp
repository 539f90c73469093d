/*
 * Grows a tree from a small text grammar. The axiom is rewritten for a partly random number of
 * rounds, the resulting symbols steer a turtle that lists nodes, and that list is merged into a
 * loaded map region and committed at once with its light. Expanding and drawing do not touch the
 * map; only the last stage does. The list's order matters there, because each node is judged
 * against what earlier ones left behind.
 */
#include "engine/world/lsystem_tree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <span>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/map/voxel_region.hpp"
#include "engine/map/world_pos.hpp"

namespace engine {

namespace {

using platform::ContentId;
using platform::LsystemTreeDef;

// Positions stay fractional while the turtle moves, so slanted steps add up; put() rounds a copy
// to whole nodes.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// Turns `a` towards `b` by the angle whose cosine and sine are given; both stay unit and
// perpendicular.
void turn(Vec3& a, Vec3& b, double c, double s) {
    // Both results are computed from the old vectors before either is assigned. With c = 0 and s =
    // 1, a becomes the old b and b becomes the old a negated.
    const Vec3 na = a * c + b * s;
    const Vec3 nb = b * c - a * s;
    a = na;
    b = nb;
}

// The cursor and its frame of unit vectors: heading, left and up. It starts pointing up, so
// its first pitch of 90 degrees points it along +x with its up pointing up.
struct Turtle {
    // An offset from the tree's base, which is added only when a node is listed.
    Vec3 at;
    Vec3 heading{0, 1, 0};
    Vec3 left{0, 0, -1};
    Vec3 up{-1, 0, 0};
};

constexpr std::array<NodePos, 1> single_shape{{{0, 0, 0}}};
// Offsets run along the world's axes, whatever way the turtle faces. This 2x2 shape extends
// towards +x and +z, so the cursor is its low corner.
constexpr std::array<NodePos, 4> double_shape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}};
constexpr std::array<NodePos, 5> crossed_shape{{{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

std::span<const NodePos> trunk_shape(platform::TrunkType trunk_type) {
    switch (trunk_type.id()) {
        case platform::TrunkType::double_column: return double_shape;
        case platform::TrunkType::crossed: return crossed_shape;
        case platform::TrunkType::single: break;
    }
    return single_shape;
}

// Draws one text only: draw() moves the node list out, and the turtle is not reset afterwards.
class TreeDrawer {
public:
    TreeDrawer(const LsystemTreeDef& def, const NodePos& base)
        : base_(base),
          trunk_(trunk_shape(def.trunk_type)),
          branch_(def.thin_branches ? std::span<const NodePos>(single_shape) : trunk_) {
        const double radians = def.angle * std::numbers::pi / 180.0;
        cos_ = std::cos(radians);
        sin_ = std::sin(radians);
    }

    std::vector<TreeNode> draw(std::string_view text) {
        for (const char symbol : text) step(symbol);
        return std::move(nodes_);
    }

private:
    // The drawing symbols put their node first and then move, so the first 'T' lands on the base
    // itself. Symbols without a case, such as an 'A' or 'B' left after the last round, do nothing.
    void step(char symbol) {
        Turtle& t = turtle_;
        switch (symbol) {
            case 'T':
                put(trunk_, TreePart::trunk);
                forward(1);
                break;
            case 'F':
                put(branch_, TreePart::trunk);
                forward(1);
                break;
            case 'f':
                put(single_shape, TreePart::leaves);
                forward(1);
                break;
            case 'G': forward(1); break;
            case 'g': forward(-1); break;
            // Turns pair up by axis: '+' and '-' leave up fixed, '&' and '^' leave left fixed, '/'
            // and '*' leave heading fixed.
            case '+': turn(t.heading, t.left, cos_, sin_); break;
            case '-': turn(t.heading, t.left, cos_, -sin_); break;
            case '&': turn(t.heading, t.up, cos_, -sin_); break;
            case '^': turn(t.heading, t.up, cos_, sin_); break;
            case '/': turn(t.up, t.left, cos_, -sin_); break;
            case '*': turn(t.up, t.left, cos_, sin_); break;
            // Saves position and frame together, so the matching ']' resumes where the branch
            // began. A ']' with nothing saved is ignored.
            case '[': kept_.push_back(t); break;
            case ']':
                if (!kept_.empty()) {
                    t = kept_.back();
                    kept_.pop_back();
                }
                break;
            default: break;
        }
    }

    void forward(double distance) { turtle_.at = turtle_.at + turtle_.heading * distance; }

    void put(std::span<const NodePos> shape, TreePart part) {
        const Vec3 at = turtle_.at;
        constexpr double reach = max_tree_reach;
        // Written as a negated test so that NaN is refused too, and done before the casts to int.
        // Beyond the reach nothing is drawn, but the turtle keeps moving and may come back.
        if (!(std::abs(at.x) <= reach && std::abs(at.y) <= reach && std::abs(at.z) <= reach)) return;
        // Halves round upwards on both sides of zero: 0.5 gives 1 and -0.5 gives 0, so spacing
        // does not change at the origin.
        const NodePos cursor{static_cast<int>(std::floor(at.x + 0.5)), static_cast<int>(std::floor(at.y + 0.5)),
                             static_cast<int>(std::floor(at.z + 0.5))};
        for (const NodePos& offset : shape) nodes_.push_back({base_ + cursor + offset, part});
    }

    NodePos base_;
    std::span<const NodePos> trunk_;
    std::span<const NodePos> branch_;
    double cos_ = 0, sin_ = 0;
    Turtle turtle_;
    std::vector<Turtle> kept_;
    std::vector<TreeNode> nodes_;
};

// The content id of a tree part's node name: content_ignore (nothing drawn) for "", nullopt
// when the name is not a defined node.
std::optional<ContentId> part_id(Registry& registry, const std::string& name) {
    if (name.empty()) return content_ignore;
    if (!registry.node(name)) return std::nullopt;
    const ContentId id = registry.content_id(name);
    // A name that resolves to content_ignore counts as undefined, since returning that id would
    // mean "draw nothing".
    if (id == content_ignore) return std::nullopt;
    return id;
}

// Takes up to random_level rounds off at random: iterations 5 with random_level 2 gives 3, 4 or 5.
// The server's random generator is used only when there is something to skip.
int rounds_to_do(Server& server, const LsystemTreeDef& def) {
    const int rounds = std::clamp(def.iterations, 0, max_tree_rounds);
    const int may_skip = std::min(def.random_level, rounds);
    if (may_skip <= 0) return rounds;
    return rounds - std::uniform_int_distribution<int>(0, may_skip)(server.random());
}

// What a tree part may overwrite.
class Overwrites {
public:
    Overwrites(Registry& registry, ContentId leaves) : registry_(registry), leaves_(leaves) {}

    // Trunk may replace the tree's own leaves or any node in group "leaves", but leaves never
    // replace trunk unless that node is replaceable. content_ignore is refused before its
    // definition is looked up.
    bool allowed(ContentId now, TreePart part) const {
        if (now == content_ignore) return false;
        if (now == content_air || registry_.node_def(now).replaceable) return true;
        return part == TreePart::trunk && (now == leaves_ || registry_.in_group(now, "leaves"));
    }

private:
    Registry& registry_;
    ContentId leaves_;
};

}  // namespace

// Symbols are replaced side by side: text added by a rule waits for the next round. With axiom
// "TA", rules_a "TB" and rules_b "F", round one gives "TTB" and round two "TTF". An overlong axiom
// gives an empty text, and so no tree.
std::string expand_tree_text(const LsystemTreeDef& def, int rounds) {
    std::string text = def.axiom;
    if (text.size() > max_tree_symbols) return {};
    std::string next;
    for (int round = 0; round < std::min(rounds, max_tree_rounds); ++round) {
        next.clear();
        bool replaced = false;
        for (const char symbol : text) {
            if (symbol == 'A' || symbol == 'B') {
                next += symbol == 'A' ? def.rules_a : def.rules_b;
                replaced = true;
            } else {
                next += symbol;
            }
            // A round that would grow too long is dropped whole, and the last complete text is
            // used.
            if (next.size() > max_tree_symbols) return text;
        }
        if (!replaced) break;  // nothing left to replace: every further round is the same
        text.swap(next);
    }
    return text;
}

std::vector<TreeNode> draw_tree(std::string_view text, const LsystemTreeDef& def, const NodePos& base) {
    // The sine and cosine of such an angle would be NaN and spread into the turtle's position at
    // the first turn.
    if (!std::isfinite(def.angle)) return {};
    return TreeDrawer(def, base).draw(text);
}

// Both names and the angle are checked before anything is drawn, so a bad definition logs an error
// and leaves the map alone. An empty name is allowed and just leaves that part out.
void grow_lsystem_tree(Server& server, const platform::Position& pos, const LsystemTreeDef& def) {
    const auto base = world_node_pos(pos);
    if (!base) return;
    Registry& registry = server.registry();
    const auto trunk = part_id(registry, def.trunk);
    const auto leaves = part_id(registry, def.leaves);
    if (!trunk || !leaves) {
        server.log().write("error", "grow_lsystem_tree: \"" + (trunk ? def.leaves : def.trunk) +
                                        "\" is not a defined node; no tree grown");
        return;
    }
    if (!std::isfinite(def.angle)) {
        server.log().write("error", "grow_lsystem_tree: the turning angle is not a number; no tree grown");
        return;
    }

    const std::vector<TreeNode> nodes = draw_tree(expand_tree_text(def, rounds_to_do(server, def)), def, *base);
    if (nodes.empty()) return;
    // The box around the listed nodes decides which region is loaded.
    NodePos lo = nodes.front().pos, hi = lo;
    for (const TreeNode& node : nodes) {
        lo = {std::min(lo.x, node.pos.x), std::min(lo.y, node.pos.y), std::min(lo.z, node.pos.z)};
        hi = {std::max(hi.x, node.pos.x), std::max(hi.y, node.pos.y), std::max(hi.z, node.pos.z)};
    }

    Map& map = server.map();
    platform::VoxelBuffer buffer;
    const auto [min_edge, max_edge] = load_region(map, buffer, to_position(lo), to_position(hi));
    if (!buffer.loaded) return;
    // Indexing uses the edges load_region returned, not lo and hi, because the buffer is laid out
    // by those edges.
    const platform::BoxIndexer area{min_edge, max_edge};

    // Decided against the buffer as the tree changes it, so later nodes see earlier ones.
    std::vector<ContentId> now = buffer.content.raw();
    // Positions the tree does not write keep content_ignore here.
    std::vector<ContentId> staged(now.size(), content_ignore);
    std::vector<NodePos> written;
    const Overwrites overwrites(registry, *leaves);
    for (const TreeNode& node : nodes) {
        const ContentId id = node.part == TreePart::trunk ? *trunk : *leaves;
        if (id == content_ignore || !in_world(node.pos)) continue;
        // The indexer counts from 1, the vectors from 0.
        const auto i = static_cast<std::size_t>(area.index(node.pos.x, node.pos.y, node.pos.z) - 1);
        // A node that already has the wanted content is not staged and keeps its param2.
        if (now[i] == id || !overwrites.allowed(now[i], node.part)) continue;
        now[i] = staged[i] = id;
        written.push_back(node.pos);
    }
    if (written.empty()) return;
    buffer.staged = platform::ContentList(std::move(staged));
    commit_region_lit(server, buffer);
    // Only content was staged, so param2 is cleared separately, after the commit. A position where
    // trunk replaced this tree's leaves is listed twice, which only repeats the zero.
    for (const NodePos& p : written)
        if (MapBlock* block = map.block_at(p)) block->param2[local_index(p)] = 0;
}

}  // namespace engine
