#pragma once
// The receiver behind a wall-mounted button or lever, and its place.
#include <optional>

#include "mods/master-zintra/duvidiz/rules.hpp"
#include "platform/geometry.hpp"
#include "platform/node_record.hpp"

namespace mods::zintra {

platform::Position receiver_get_pos_from_rcpt(const platform::Position& device, std::optional<int> param2 = {});
void receiver_place(const platform::Position& device);
void receiver_remove(const platform::Position& device, const platform::NodeRecord& dug);
RuleList receiver_get_rules(const platform::NodeRecord& node);

}  // namespace mods::zintra
