#pragma once
// Keeps the light in step with the map: arriving blocks wait to be lit, written nodes relight
// what depends on them.
#include <memory>

#include "engine/map/map_events.hpp"

namespace engine {

class Server;

std::unique_ptr<MapObserver> light_map_observer(Server& server);

}  // namespace engine
