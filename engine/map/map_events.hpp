#pragma once
// What the map announces to the parts that keep their own state per block or per node (the
// light, the objects stored with blocks). Observers are told in the order they subscribed.
#include <cstdint>

#include "engine/map/block_pos.hpp"
#include "platform/world_records.hpp"

namespace engine {

struct MapBlock;

class MapObserver {
public:
    virtual ~MapObserver() = default;
    // A block entered the map: made, generated, or read from the database (`from_storage`).
    virtual void block_arrived(MapBlock&, bool /*from_storage*/) {}
    // A block is about to leave the map; it may still be read and changed.
    virtual void block_unloading(MapBlock&) {}
    // The node at `index` of `block` (at p) was written over the old content and param1.
    virtual void node_written(MapBlock&, int /*index*/, const NodePos&, platform::ContentId /*old_content*/,
                              std::uint8_t /*old_param1*/) {}
};

}  // namespace engine
