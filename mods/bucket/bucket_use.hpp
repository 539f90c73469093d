#pragma once
// Taking and pouring.
#include <optional>
#include <string>

#include "mods/bucket/bucket.hpp"
#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods::bucket_parts {

// True when the protection test forbids that player (name "" = no player) to change pos; the
// refusal is then logged and reported.
bool check_protection(const platform::Position& pos, const std::string& name, const std::string& action);

std::optional<platform::StackValue> take(platform::StackValue stack, platform::ObjectHandle user,
                                         const platform::PointedTarget& target);
std::optional<platform::StackValue> pour(const LiquidRecord& liquid, platform::StackValue stack,
                                         platform::ObjectHandle user, const platform::PointedTarget& target);

}  // namespace mods::bucket_parts
