#include "engine/world/world_step.hpp"

namespace engine {

void step_objects(Server&, double) {}

} // namespace engine
