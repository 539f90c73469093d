#pragma once
// The extra wires' files, run by the module's entry in this order.
#include "mods/master-zintra/duvidiz/rules.hpp"
#include "platform/geometry.hpp"
#include "platform/node_record.hpp"

namespace mods::extrawires_files {
void crossover();
void tjunction();
void corner();
void vertical();
void mesewire();
}  // namespace mods::extrawires_files

namespace mods::zintra {
RuleList crossover_get_rules();
RuleList corner_get_rules(const platform::NodeRecord& node);
RuleList tjunction_get_rules(const platform::NodeRecord& node);
void vertical_updatepos(const platform::Position& pos);
void vertical_update(const platform::Position& pos);

// The vertical family's own fields.
struct VerticalConductor {
    std::string state;  // "off" or "on", the twin's state and its name's suffix
};
}  // namespace mods::zintra
