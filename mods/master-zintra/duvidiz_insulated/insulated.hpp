#pragma once
// The insulated wire's rules.
#include "mods/master-zintra/duvidiz/rules.hpp"
#include "platform/node_record.hpp"

namespace mods::zintra {

RuleList insulated_wire_get_rules(const platform::NodeRecord& node);

}  // namespace mods::zintra
