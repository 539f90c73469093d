#pragma once
// The engine's standard placing, digging and eating, node drops and craft queries.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/craft_records.hpp"
#include "platform/definitions.hpp"

namespace platform {

std::pair<StackValue, bool> standard_place_item(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed, std::optional<int> param2 = {});
std::pair<StackValue, bool> standard_place_node(const StackValue& stack, ObjectHandle placer,
                                                const PointedTarget& pointed);
StackValue standard_place_rotated(const StackValue& stack, ObjectHandle placer, const PointedTarget& pointed);
void standard_dig_node(const Position& pos, const NodeRecord& node, ObjectHandle digger);
UseCallback make_eat_handler(int health_points, std::optional<std::string> replacement = {});

std::vector<std::string> node_drops(std::string_view node_name);
using NodeDropsHandler =
    std::function<void(const Position&, const std::vector<StackValue>& drops, ObjectHandle digger)>;
void give_node_drops(const Position& pos, const std::vector<StackValue>& drops, ObjectHandle digger);
// The hand-out now in place; creative mode and item pickup put their own in its place.
NodeDropsHandler node_drops_handler();
void set_node_drops_handler(NodeDropsHandler handler);

std::pair<CraftResult, CraftRemainder> craft_result(const CraftQuery& query);
std::optional<std::vector<CraftRecipeListing>> craft_recipes_for(std::string_view item_name);

} // namespace platform
