/*
 * Moves a node out of the map into an entity and back again. Starting a fall writes the node as
 * text, spawns the entity with that text and then clears the cell; activation parses the text into
 * the instance and applies gravity. Each step probes the cell underneath, and landing removes the
 * entity and writes the node, or spawns an item. Saving uses the same text format, so a restored
 * entity takes the same path through activation as a new one.
 */
#include "engine/world/falling_node.hpp"

#include <charconv>

#include "engine/content/content_ids.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_access.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/property_change.hpp"
#include "engine/world/movement_settings.hpp"
#include "engine/world/node_shapes.hpp"
#include "engine/world/node_updates.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

namespace {

// A type of its own lets the any_cast in falling_node_of tell these instances from those holding
// other data.
struct FallingNode {
    platform::NodeRecord node;
};

// Accepts only text that is a number from start to end: "17" gives 17, while "", "12a" and "256"
// give nothing. "-1" parses as an int and is then refused by the range check.
std::optional<int> parse_byte(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return std::nullopt;
    return value;
}

// A cell that is not loaded takes nothing, so no node is written into it.
bool takes_node(Server& server, const NodePos& p) {
    const auto cell = server.map().cell(p);
    return cell && (cell->content == content_air || server.registry().node_def(cell->content).replaceable);
}

bool passable(Server& server, const NodePos& p) {
    const auto cell = server.map().cell(p);
    return cell && !server.registry().node_def(cell->content).walkable;
}

// Where the node ends up: the cell it stopped in (a node there that it fell through is dug
// first), else the cell above when a node landed in its cell just before, else an item.
void land(Server& server, platform::ObjectHandle self, const platform::NodeRecord& node, const NodePos& at) {
    server.objects().remove(self);
    // This concerns a node that is not replaceable yet not walkable, which the entity could fall
    // into. The loop below reads the cell again, so what the dig really left there decides whether
    // the node fits.
    if (!takes_node(server, at) && passable(server, at)) server.dig_as_world(to_position(at));
    for (const NodePos& p : {at, at + NodePos{0, 1, 0}}) {
        if (!takes_node(server, p)) continue;
        write_node(server, to_position(p), node);
        // Comes after the write, so the update around the cell finds the landed node in place.
        update_nodes_around(server, p);
        return;
    }
    spawn_dropped_item(server, to_position(at), node.name.str());
}

// How far under its centre a falling node looks for what stops it: the top of a node box there.
constexpr double ground_probe = 0.7;

// Decides by probing the map, not by collision results: the entity lands once the probe point
// under its centre is below the top of the shape in that cell.
void step(platform::EntityInstance& self, double) {
    Server& server = active();
    const auto* falling = falling_node_of(self);
    EntityRecord* record = server.objects().entity(self.object);
    if (!falling || !record) return;
    // An empty name is the type's default value, so the instance carries no node and has nothing
    // to put down.
    if (falling->name.empty()) {
        server.objects().remove(self.object);
        return;
    }
    const NodePos at = to_node_pos(record->position);
    const double probe = record->position.y - ground_probe;
    // Only the y of the converted position is used; x and z come from the entity's own cell.
    const NodePos below{at.x, to_node_pos(platform::Position{0, probe, 0}).y, at.z};
    const auto ground = server.map().cell(below);
    // Over unloaded space it waits for the ground to load.
    if (!ground) return;
    const NodeShapes& shapes = node_shapes(server);
    // With below.y at 4 and a top of 0, a centre at 4.9 probes 4.2 and falls on, while one at 4.6
    // probes 3.9 and lands.
    if (shapes.kind(ground->content) == ShapeKind::none ||
        probe >= below.y + shapes.top(ground->content, ground->param2))
        return;
    const platform::NodeRecord node = *falling;  // a copy: landing removes the instance
    land(server, self.object, node, at);
}

platform::EntityType make_type() {
    platform::EntityType type;
    type.initial_properties.physical = true;
    type.initial_properties.collision_box = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
    type.initial_properties.visual = "wielditem";
    type.own_defaults = FallingNode{{"", 0, 0}};
    // Text that does not parse removes the object at once, so an entity that stays has a valid
    // node in `own`.
    type.on_activate = [](platform::EntityInstance& self, const std::string& saved_text, std::int64_t) {
        const auto node = parse_falling_node_text(saved_text);
        Server& server = active();
        if (!node) {
            server.objects().remove(self.object);
            return;
        }
        self.own = FallingNode{*node};
        platform::EntityPropertiesChange look;
        look.textures = std::vector<platform::TextureSpec>{node->name.str()};
        change_properties(server.objects(), self.object, look);
        if (auto* entity = server.objects().entity(self.object))
            entity->acceleration = {0, -movement_gravity(server), 0};
    };
    type.on_step = step;
    type.get_saved_text = [](platform::EntityInstance& self) {
        const auto* node = falling_node_of(self);
        return node ? falling_node_text(*node) : std::string();
    };
    return type;
}

}  // namespace

const std::string& falling_node_entity_name() {
    static const std::string name = "__builtin:falling_node";
    return name;
}

void define_falling_node_type(Server& server) {
    if (!server.registry().entity_type(falling_node_entity_name()))
        server.registry().define_entity_type(falling_node_entity_name(), make_type());
}

const platform::NodeRecord* falling_node_of(const platform::EntityInstance& instance) {
    // The pointer form of any_cast gives nullptr on another type instead of throwing. The result
    // points into the instance and must not outlive it.
    const auto* falling = std::any_cast<FallingNode>(&instance.own);
    return falling ? &falling->node : nullptr;
}

std::string falling_node_text(const platform::NodeRecord& node) {
    return node.name + " " + std::to_string(node.param1) + " " + std::to_string(node.param2);
}

std::optional<platform::NodeRecord> parse_falling_node_text(std::string_view text) {
    const auto first = text.find(' ');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const auto second = text.find(' ', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto param1 = parse_byte(text.substr(first + 1, second - first - 1));
    // The last field takes everything after the second space, so a fourth field makes parse_byte
    // fail and the whole text is refused.
    const auto param2 = parse_byte(text.substr(second + 1));
    const std::string_view name = text.substr(0, first);
    if (!param1 || !param2 || name == "air" || name == "ignore") return std::nullopt;
    return platform::NodeRecord{std::string(name), static_cast<std::uint8_t>(*param1),
                                static_cast<std::uint8_t>(*param2)};
}

platform::ObjectHandle start_falling(Server& server, const NodePos& pos) {
    const auto cell = server.map().cell(pos);
    if (!cell) return {};
    const platform::NodeRecord node{server.registry().node_name(cell->content), cell->param1, cell->param2};
    const platform::Position where = to_position(pos);
    const platform::ObjectHandle falling =
        server.objects().spawn(where, falling_node_entity_name(), falling_node_text(node), 0);
    // Spawning comes before clearing, so when it fails the node is still in its cell.
    if (!falling) return {};
    clear_node(server, where);
    // A node whose removal callbacks put something back stays where it is.
    const auto after = server.map().cell(pos);
    // A cell that is no longer loaded counts as a failure too. Removing the entity keeps the node
    // from existing both in the map and in the air.
    if (!after || after->content != content_air) {
        server.objects().remove(falling);
        return {};
    }
    return falling;
}

}  // namespace engine
