#pragma once
// Footprints and trails: walking players leave footprints in soft ground, stir still water and
// flatten tall wheat; walked grass wears into trails and walked snow compacts into ice.
// Footprints erode back after a while; trails grow over with grass, far more slowly.

namespace mods {

// The module's table, empty: it keeps nothing that other modules use.
struct TrailTable {};

TrailTable& trail();

void load_trail();
namespace trail_files {
void nodes();
void footprints();
void erosion();
}  // namespace trail_files

}  // namespace mods
