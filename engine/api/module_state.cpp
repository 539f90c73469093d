/*
 * Fetches a module's state from the active server by key, passing along the function that makes
 * it.
 */
#include "engine/core/server.hpp"
#include "platform/module.hpp"

namespace platform::detail {

void* module_state_slot(const void* key, std::shared_ptr<void> (*make)()) {
    return engine::active().state_slot(key, make);
}

}  // namespace platform::detail
