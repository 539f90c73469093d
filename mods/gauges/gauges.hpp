#pragma once
// Floating gauges: a health bar over every player and a progress bar over every furnace a
// player places, each showing one of the textures "0.png" to "20.png".
#include <optional>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods {

// The gauges' own field: whom or what they float over.
struct HpGauge {
    platform::ObjectHandle wielder;
};
struct FurnaceGauge {
    std::optional<platform::Position> wielder;
};

void load_gauges();

void add_HP_gauge(platform::ObjectHandle player);
bool add_furnace_gauge(const platform::Position& pos, const platform::NodeRecord& new_node,
                       platform::ObjectHandle placer, const platform::NodeRecord& old_node,
                       const platform::StackValue& stack);

}  // namespace mods
