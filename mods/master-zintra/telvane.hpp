#pragma once
// Hooks of the optional circuit message bus `telvane`. The game carries no bus: node types
// declare their hooks on their definitions, and nothing calls them while no bus is loaded.
#include <functional>
#include <optional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/module.hpp"
#include "platform/node_record.hpp"

namespace mods::telvane {

using MessageAction = std::function<void(const platform::Position&, const platform::NodeRecord&,
                                         const std::string& channel, const std::string& msg)>;

// The `telvane` sub-record of a node definition: an effector that takes messages arriving on
// a channel, and an empty receptor that marks a sender.
struct Hooks {
    std::optional<MessageAction> effector;
    bool receptor = false;
};

// What a loaded bus would offer; empty while no bus is present.
struct Bus {
    std::function<void(const platform::Position&, const std::string& channel, const std::string& msg)> receptor_send;
};
inline Bus& bus() { return platform::module_state<Bus>(); }
inline bool present() { return static_cast<bool>(bus().receptor_send); }

}  // namespace mods::telvane
