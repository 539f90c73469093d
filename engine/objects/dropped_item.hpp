#pragma once
// The engine's own entity type for items lying in the world.
#include <string>
#include <string_view>

#include "platform/definitions.hpp"

namespace engine {

class Server;

// "__builtin:item"
const std::string& dropped_item_entity_name();

// Its instances own a platform::DroppedItem; the saved text is the carried ItemString. An
// item whose stack was taken ("") removes itself on its next step.
platform::EntityType make_dropped_item_type();

// The dropped item an instance owns, or nullptr when it is not one.
platform::DroppedItem* dropped_item_of(platform::EntityInstance& instance);

// A dropped item carrying the stack (its name resolved through aliases) at pos; no object for an
// empty stack or an ItemString that does not read.
platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, platform::StackValue stack);
platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, std::string_view itemstring);

} // namespace engine
