#include "engine/world/world_step.hpp"

namespace engine {

void update_active_area(Server&) {}

} // namespace engine
