#pragma once
// What a game module is to the engine, and the per-module state the engine keeps for it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One module of the game: its name, the directory of its files, its entry and the modules that
// must load before it (the server refuses to start when one does not).
struct ModuleEntry {
    std::string name;
    std::filesystem::path dir;
    std::function<void()> load;
    std::vector<std::string> needs = {};
};

namespace detail {
// The slot of the active server's state object under `key`, made by `make` on first use.
void* module_state_slot(const void* key, std::shared_ptr<void> (*make)());
template <class T> inline constexpr char module_state_key = 0;
template <class T> std::shared_ptr<void> make_module_state() { return std::make_shared<T>(); }
}  // namespace detail

// The active server's one object of type T (a module's table or an outside package's state),
// made on first use and owned by the server for its lifetime.
template <class T> T& module_state() {
    return *static_cast<T*>(detail::module_state_slot(&detail::module_state_key<T>, &detail::make_module_state<T>));
}

}  // namespace platform
