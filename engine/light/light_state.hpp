#pragma once
// The light engine's state on one server: the traits table, the blocks waiting for light,
// and scratch memory reused by every job.
#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/light/light_solver.hpp"
#include "engine/light/light_traits.hpp"
#include "engine/map/block_pos.hpp"

namespace engine {

class Server;

// A block's content and param1 as they were before a buffer was committed over it.
struct BlockLightSnapshot {
    BlockPos pos;
    std::array<platform::ContentId, block_volume> content;
    std::array<std::uint8_t, block_volume> param1;
};

struct LightState {
    LightTraits traits;
    LightSolver solver;
    std::vector<BlockPos> pending;
    std::unordered_set<BlockPos, BlockPosHash> pending_set;
    LightStats last;
    std::vector<BlockLightSnapshot> snapshots;  // kept so that commits reuse the memory
};

// The server's light state, with its traits table up to date.
LightState& light_state(Server& server);

} // namespace engine
