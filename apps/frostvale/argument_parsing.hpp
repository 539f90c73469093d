#pragma once
// Reading the arguments of console verbs: numbers, positions, form fields, craft grids and
// privilege lists. Every reader answers with the value or a reason fit for "error: ...".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/frostvale/line_words.hpp"
#include "apps/frostvale/parsed.hpp"
#include "engine/client/player_actions.hpp"
#include "platform/command_records.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/screen_records.hpp"

namespace console {

// A whole number written with optional sign and digits only, within min..max. `what` names
// the argument in the reason.
Parsed<std::int64_t> parse_whole(std::string_view word, std::string_view what, std::int64_t min, std::int64_t max);
// A finite real number ("2", "-0.5", "1e3").
Parsed<double> parse_real(std::string_view word, std::string_view what);

// Three whole numbers from word `first` on, inside the world's limits.
Parsed<platform::Position> parse_node_position(const Words& words, std::size_t first);
// Three real numbers from word `first` on, inside the world's limits.
Parsed<platform::Position> parse_point(const Words& words, std::size_t first);

// FIELD=VALUE pairs separated by blanks; a value may be quoted "like this", with \" \\ \n
// and \t inside the quotes.
Parsed<platform::FormFields> parse_form_fields(std::string_view text);

// ROW/ROW/ROW, each row up to three item names separated by ',', "-" for an empty cell;
// always three rows of three cells ("" empty).
Parsed<std::vector<std::vector<std::string>>> parse_grid(std::string_view word);

// PRIV,PRIV...: names of letters, digits and '_'.
Parsed<platform::PrivilegeSet> parse_privileges(std::string_view word);

// The unit step of a face written "+x", "-x", "+y", "-y", "+z" or "-z".
Parsed<platform::Vector> parse_face(std::string_view word);
// Held keys written "up,jump,..." (up down left right jump sneak LMB), or "none".
Parsed<platform::ControlState> parse_control_keys(std::string_view word);
// "LOCATION:LIST:SLOT" where LOCATION is an InventoryLocation or one of the short forms
// "player", "node@X,Y,Z", "detached@NAME".
Parsed<engine::InventorySlotRef> parse_slot_ref(std::string_view word);

}  // namespace console
