#pragma once
// Flowing liquids: the cells the queue holds are worked a round at a time, each step under a
// budget of cells and of time. See docs/engine.md ("Flowing liquids") for the rules.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/map/block_pos.hpp"
#include "engine/map/map_events.hpp"
#include "engine/world/liquid_queue.hpp"
#include "engine/world/liquid_traits.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Server;

// A flowing node keeps its level in param2's low three bits: 7 beside a source, one less per
// node outward; a node of level 1 spreads no further.
inline constexpr int liquid_level_mask = 7;
inline constexpr int liquid_full_level = 7;
// With finite liquids a source holds this many eighths and a flowing node its param2 (1..7).
inline constexpr int finite_full_amount = 8;

struct LiquidBudget {
    double round_seconds = 0.5;  // setting liquid_update: seconds between rounds
    std::size_t cells = 20000;   // setting liquid_step_cells: cells worked per step at most
    double seconds = 0.004;      // setting liquid_step_ms / 1000: time worked per step at most
};

struct LiquidState {
    LiquidQueue queue;
    LiquidTraits traits;
    LiquidBudget budget;
    bool finite = false;     // setting liquid_finite, read as each round starts
    double since_round = 0;  // seconds since the last round started
    // What the last step did, for the benchmark and the tests.
    std::size_t last_step_cells = 0;
};

LiquidState& liquid_state(Server& server);

// Reads the settings and the stored queue; the server calls it once as it opens the world.
void start_liquids(Server& server);
// Writes the queue (waiting and parked cells) with the world, inside the save's transaction;
// false when the write failed.
bool store_liquids(Server& server);

// The map observer that queues cells when nodes beside or of liquids are written, and queues
// the parked cells of a block when it arrives.
std::unique_ptr<MapObserver> liquid_map_observer(Server& server);

// Queues what a region commit wrote (every cell the buffer stages, as a node written over a
// node that was not a liquid); the api calls it after each commit.
void queue_region_written(Server& server, const platform::VoxelBuffer& buffer);

// One step's share of the liquid work (the server step's part after the periodic actions).
void run_liquid_updates(Server& server, double dtime);

}  // namespace engine
