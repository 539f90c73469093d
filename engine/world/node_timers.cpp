#include "engine/world/world_step.hpp"

namespace engine {

void run_node_timers(Server&, double) {}

} // namespace engine
