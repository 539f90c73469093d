#pragma once
// What the form builders and the handlers of submitted forms share.
#include <optional>
#include <string>

#include "platform/geometry.hpp"

namespace mods {

namespace zov_gui {
std::string esc(const std::string& text);
std::string num(double n);
std::string button(double x, double y, double w, double h, const std::string& name, const std::string& label);
std::string label(double x, double y, const std::string& text);
// The point the "Spawn" button of the flag list carries, while that button is on.
std::optional<platform::Position> spawn_button_point();
std::string goto_name(const platform::Position& p);
// The team forms show while the form settings are on and the team exists.
bool forms_on(const std::string& team);
}  // namespace zov_gui

namespace zov_files {
// Registers the handlers of the submitted team forms, in their order.
void gui_fields();
}  // namespace zov_files

}  // namespace mods
