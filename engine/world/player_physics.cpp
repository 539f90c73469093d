#include "engine/world/world_step.hpp"

namespace engine {

void step_players(Server&, double) {}

} // namespace engine
