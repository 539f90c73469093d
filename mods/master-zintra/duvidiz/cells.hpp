#pragma once
// The circuits core's view of one node for its walks: content id, params and circuit sub-record,
// read without the node's name.
#include <optional>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods::zintra {

struct Cell {
    platform::NodeIds ids;
    const Duvidiz* d = nullptr;

    platform::NodeRecord record() const { return {platform::content_name(ids.content), ids.param1, ids.param2}; }
};

// The circuit sub-record of a content id, kept in a flat table by content id.
const Duvidiz* duvidiz_of_content(platform::ContentId content);

inline std::optional<Cell> cell_at(const platform::Position& pos) {
    const auto ids = platform::read_node_ids(pos);
    if (!ids) return std::nullopt;
    return Cell{*ids, duvidiz_of_content(ids->content)};
}

// A cell where unloaded space reads as a node without circuit roles.
inline Cell cell_or_none(const platform::Position& pos) {
    auto c = cell_at(pos);
    return c ? *c : Cell{};
}

RulesRef resolve_rules(const Rules& rules, const Cell& cell);
RulesRef inputrules_of(const Cell& cell);   // nullptr = none
RulesRef outputrules_of(const Cell& cell);  // nullptr = none
bool receptor_on_at(const Cell& cell);
bool conductor_on_at(const Cell& cell, const std::optional<Rule>& rule);
bool conductor_off_at(const Cell& cell, const std::optional<Rule>& rule);
RuleVec links_into(const Rule& rule, const Cell& to);      // input rules of `to` pointing back along rule
RuleVec links_out_of(const Rule& rule, const Cell& from);  // inverted output rules of `from` pointing back

}  // namespace mods::zintra
