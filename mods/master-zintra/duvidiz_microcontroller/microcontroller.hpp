#pragma once
// The microcontroller: a flat four-port device that runs a program of its own command language
// on every input change, with a 256-cell memory and delayed code.
#include <optional>
#include <string>
#include <vector>

#include "mods/master-zintra/port_model.hpp"

inline constexpr int EEPROM_SIZE = 255;  // cells 1..EEPROM_SIZE + 1

namespace mods::microcontroller {

inline constexpr const char* node_prefix = "duvidiz_microcontroller:microcontroller";
// Longest program text run; a longer one is not valid code, and a longer submission is refused
// from the form and not stored.
inline constexpr std::size_t max_program_size = 16 * 1024;
// The longest delay of after(), in seconds.
inline constexpr double max_after_delay = 200;

// The node name that drives the given ports: the prefix and the digits D, C, B, A.
std::string node_name(const zintra::ports::PortStates& driven);

// The program text before its comment, without blanks.
std::string yc_code_remove_commentary(const std::string& text);
std::string prepare_code(const std::string& text);
// A condition rewritten to its result; nothing when it is not valid.
std::optional<std::string> yc_command_parsecondition(const std::string& condition,
                                                     const zintra::ports::PortStates& ports, const std::string& eeprom);
// Runs the prepared program at pos and applies its ports; false when it is not valid.
bool yc_parsecode(const std::string& code, const platform::Position& pos);
// Drives exactly the given ports: swaps the node and sends the changed ports' signals.
void yc_action(const platform::Position& pos, const zintra::ports::PortStates& driven);

void update_yc(const platform::Position& pos);
void yc_reset(const platform::Position& pos);
void yc_command_after_execute(const platform::Position& pos, const std::string& code, int id);

void define_nodes();

}  // namespace mods::microcontroller

namespace mods {
void load_duvidiz_microcontroller();
}
