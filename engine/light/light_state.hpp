#pragma once
// The light engine's state on one server: the traits table, the blocks waiting for light,
// and scratch memory reused by every job.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/light/light_solver.hpp"
#include "engine/light/light_traits.hpp"
#include "engine/map/block_pos.hpp"

namespace engine {

class Server;

// A node a buffer commit changed so that its light is in doubt: its index in its block and
// the light it gave before.
struct LitChange {
    std::uint16_t index;
    std::uint8_t old_light;
};

struct LightState {
    LightTraits traits;
    LightSolver solver;
    std::vector<BlockPos> pending;
    // The pending blocks, each with whether it arrived without light (never lit since).
    std::unordered_map<BlockPos, bool, BlockPosHash> pending_set;
    LightStats last;
    // A buffer commit's changed nodes, for each block of a block row; kept for the next one.
    std::vector<std::vector<LitChange>> commit_changes;
};

// The server's light state, with its traits table up to date.
LightState& light_state(Server& server);

}  // namespace engine
