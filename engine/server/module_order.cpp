/*
 * Checks that every module's needs are met by modules earlier in the list, and throws at the first
 * need that is not.
 */
#include "engine/server/module_order.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void check_module_order(const std::vector<platform::ModuleEntry>& modules) {
    for (auto module = modules.begin(); module != modules.end(); ++module) {
        for (const std::string& need : module->needs) {
            const auto loaded_before = [&](const platform::ModuleEntry& m) { return m.name == need; };
            if (std::any_of(modules.begin(), module, loaded_before)) continue;
            // The range starts at the module itself, so one that names itself as a need is told
            // that it "loads after it".
            const bool later = std::any_of(module, modules.end(), loaded_before);
            throw std::invalid_argument("module \"" + module->name + "\" needs \"" + need + "\", which " +
                                        (later ? "loads after it" : "is not in the module list"));
        }
    }
}

}  // namespace engine
