#pragma once
// The numbers of the dropped items' own rules: how long they lie, and how they join.
#include <string_view>

namespace engine {

class Server;

// Seconds an item lies in the active world before it goes; 0 or less, it stays.
inline constexpr std::string_view dropped_item_lifetime_key = "dropped_item_lifetime";
inline constexpr double default_dropped_item_lifetime = 900;
// Every this many seconds an item checks its lifetime and joins identical items near it.
inline constexpr double look_interval = 1;
// Identical items at rest within this distance of centre join into one stack.
inline constexpr double join_radius = 1;
// Below this summed speed (nodes per second over the axes) an item counts as at rest.
inline constexpr double resting_speed = 0.01;

// The setting `dropped_item_lifetime`; its default when unset or not a finite number.
double dropped_item_lifetime(Server& server);

}  // namespace engine
