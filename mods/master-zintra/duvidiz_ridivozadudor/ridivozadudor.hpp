#pragma once
// The programmable controller: a flat four-port device that runs a player's Lua program on every
// event that reaches it, keeps a memory table and asks for timed interrupts.
#include <optional>
#include <string>

#include "mods/master-zintra/port_model.hpp"
#include "platform/value.hpp"

namespace mods::ridivozadudor {

inline constexpr const char* node_prefix = "duvidiz_ridivozadudor:ridivozadudor";
inline constexpr const char* burnt_name = "duvidiz_ridivozadudor:ridivozadudor_burnt";

// The ports a node type drives, kept on its definition.
struct VirtualPortstates {
    zintra::ports::PortStates ports;
};

std::string node_name(const zintra::ports::PortStates& driven);
zintra::ports::PortStates virtual_portstates(const std::string& node_name);

// One run for the event; the error text, or nothing.
std::optional<std::string> lc_update(const platform::Position& pos, const platform::Value& event);
// Programming from the form: reset, store the code, run it, show its error.
void program(const platform::Position& pos, const std::string& code);

void define_nodes();

}  // namespace mods::ridivozadudor

namespace mods {
void load_duvidiz_ridivozadudor();
}
