#pragma once
// The engine's standard placing, digging and eating, node drops and craft queries.
// The placings answer the stack left and whether a node was placed. They place nothing, the
// stack unchanged, when the target is not a node, the stack names no node, neither pointed place
// is loaded and replaceable, the place is protected against the placer (reported), an attached
// node has no support or the write stores nothing (the old node's removal unloaded the place).
// A node target whose above and under are the same throws std::logic_error.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/craft_records.hpp"
#include "platform/definitions.hpp"

namespace platform {

// A node with a right-click action is used instead, unless the placer sneaks.
std::pair<StackValue, bool> standard_place_item(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed, std::optional<int> param2 = {});
std::pair<StackValue, bool> standard_place_node(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed);
// Faces away from the pointed face.
StackValue standard_place_rotated(const StackValue& stack, ObjectHandle placer, const PointedTarget& pointed);
// Nothing where not loaded, for a node that cannot be dug, one whose allow_dig refuses, or a
// place protected against the digger (reported).
void standard_dig_node(const Position& pos, const NodeRecord& node, ObjectHandle digger);
// Heals up to 20 and takes one item; nothing for an empty stack or a user that is no player. A
// replacement that is no item string is not given.
UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement = {});

// One draw of the node's drops; nothing for a name that is no node.
std::vector<std::string> node_drops(std::string_view node_name);
using NodeDropsHandler =
    std::function<void(const Position&, const std::vector<StackValue>& drops, ObjectHandle digger)>;
void give_node_drops(const Position& pos, const std::vector<StackValue>& drops, ObjectHandle digger);
// The hand-out now in place; creative mode and item pickup put their own in its place.
NodeDropsHandler node_drops_handler();
// An empty handler is refused with an error in the log; the one in place stays.
void set_node_drops_handler(NodeDropsHandler handler);

// No match, a width of 0 or less, or an empty grid answer an empty item, time 0 and the items
// as given; items whose names are not defined match no recipe.
std::pair<CraftResult, CraftRemainder> craft_result(const CraftQuery& query);
// Nothing for an item no recipe makes (fuel and repair make nothing), and for a name not defined.
std::optional<std::vector<CraftRecipeListing>> craft_recipes_for(std::string_view item_name);

}  // namespace platform
