#include "engine/world/world_step.hpp"

namespace engine {

void run_periodic_actions(Server&, double) {}

} // namespace engine
