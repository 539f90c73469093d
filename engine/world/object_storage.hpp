#pragma once
// Entities kept with their map blocks. A block that unloads takes the entities inside it along
// as stored objects; a block read back from the database brings its stored objects back to
// life. Saving writes the live entities into their blocks as well, without removing them, so
// a world saved and then stopped without unloading keeps them.
#include <cstdint>
#include <memory>

#include "engine/map/map_events.hpp"

namespace engine {

class Server;
struct MapBlock;

// Subscribed to the map. For each block read from the database its stored objects are spawned
// again with their age, and the block's list keeps only objects of types not defined now.
// Before a block is unloaded the entities inside it become its stored objects and are removed.
std::unique_ptr<MapObserver> object_storage_observer(Server& server);

// Before a save: each loaded block's list becomes the live entities inside it (plus the stored
// objects of undefined types it keeps); blocks whose list changed are marked changed.
// Entities in space that is not loaded are not written.
void store_objects_for_save(Server& server);

}  // namespace engine
