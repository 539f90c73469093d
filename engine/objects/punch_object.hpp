#pragma once
// One object punching another.
#include <optional>

#include "platform/definitions.hpp"

namespace engine {

class Server;

// A player target loses the punch's damage against its armour; an entity's type gets on_punch
// (run guarded) with the direction given, else the one from the puncher to the target, as a unit
// vector (zero when there is none). Nothing happens to anything else.
void punch_object(Server& server, platform::ObjectHandle target, platform::ObjectHandle puncher,
                  double since_last_punch, const platform::ToolCaps& caps, std::optional<platform::Vector> direction);

}  // namespace engine
