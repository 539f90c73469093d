#pragma once
// The engine's own entity type for items lying in the world.
#include <string>
#include <string_view>

#include "platform/definitions.hpp"

namespace engine {

class Server;
struct EntityRecord;

// "__builtin:item"
const std::string& dropped_item_entity_name();

// Its instances own a platform::DroppedItem; the saved text is the carried ItemString. An
// item whose stack was taken ("") removes itself on its next step.
platform::EntityType make_dropped_item_type();

// A live dropped item's part of the object step: its age grows by dtime, and once a second it
// goes at the end of its lifetime or joins identical items at rest near it (dropped_item_rules.hpp).
void age_dropped_item(Server& server, EntityRecord& record, double dtime);

// The dropped item an instance owns, or nullptr when it is not one.
platform::DroppedItem* dropped_item_of(platform::EntityInstance& instance);

// A dropped item carrying the stack (its name resolved through aliases) at pos; no object for an
// empty stack or an ItemString that does not read.
platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, platform::StackValue stack);
platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, std::string_view itemstring);

}  // namespace engine
