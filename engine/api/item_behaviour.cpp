// The standard item behaviours of the platform, acting on the active server.
#include "platform/item_behaviour.hpp"

#include "engine/core/server.hpp"
#include "engine/rules/digging.hpp"
#include "engine/rules/drops.hpp"
#include "engine/rules/eating.hpp"
#include "engine/rules/placing.hpp"

namespace platform {

// The pair of the engine's function is passed on unchanged. The stack comes in by const reference,
// so the caller's own stack stays as it is and the returned one has to be put in its place.
std::pair<StackValue, bool> standard_place_item(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed, std::optional<int> param2) {
    return engine::place_item(engine::active(), stack, placer, pointed, param2);
}

// Passes no param2, so a caller who needs to set one goes through standard_place_item.
std::pair<StackValue, bool> standard_place_node(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed) {
    return engine::place_node(engine::active(), stack, placer, pointed, std::nullopt);
}

StackValue standard_place_rotated(const StackValue& stack, ObjectHandle placer, const PointedTarget& pointed) {
    return engine::place_rotated(engine::active(), stack, placer, pointed);
}

void standard_dig_node(const Position& pos, const NodeRecord& node, ObjectHandle digger) {
    engine::standard_dig(engine::active(), pos, node, digger);
}

// Does not touch the active server, so a handler can be made before one runs, for example while
// item definitions are being built.
UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement) {
    return engine::make_eat_handler(health_points, std::move(replacement));
}

// Gives the drops as text and hands nothing out; give_node_drops takes stacks, so a caller joining
// the two must turn each text into a stack between them.
std::vector<std::string> node_drops(std::string_view node_name) {
    return engine::draw_node_drops(engine::active(), node_name);
}

void give_node_drops(const Position& pos, const std::vector<StackValue>& drops, ObjectHandle digger) {
    engine::hand_out_drops(engine::active(), pos, drops, digger);
}

// A replacement that wants to call the handler in place must fetch it here before
// set_node_drops_handler puts the new one in.
NodeDropsHandler node_drops_handler() { return engine::current_drops_handler(engine::active()); }

void set_node_drops_handler(NodeDropsHandler handler) {
    engine::set_drops_handler(engine::active(), std::move(handler));
}

}  // namespace platform
