#pragma once
// The bows package: three bows that shoot arrows out of the inventory, the plain arrow and
// the fire arrow, and the further arrow kinds that load beside them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "outside/throwing_arrows/shot_arrow.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods {

// The arrow kinds bows can shoot, in the order they are tried: {arrow item, entity type}.
struct ThrowingTable {
    std::vector<std::pair<std::string, std::string>> arrows;
};

ThrowingTable& throwing();

// Shoots the arrow in the slot right of the wielded one; true when an arrow flew.
bool throwing_shoot_arrow(const platform::StackValue& bow, platform::ObjectHandle player);

void load_throwing();

namespace throwing_files {
void arrow();
void fire_arrow();

// One flying arrow kind: its item, look node, entity type, punch damage and what it does where
// it flies (`moved`, each step from the second on) and strikes a node (`struck`; true ends it).
struct ArrowKind {
    std::string item, description, image;
    std::string box_node;
    std::vector<std::string> box_textures;
    int damage = 3;
    std::function<bool(outside::ShotArrow&, const platform::NodeRecord& node)> struck;
    std::function<void(outside::ShotArrow&, const platform::Position& pos)> moved;
};
void define_arrow_kind(const std::string& entity, ArrowKind kind);
// Whether the arrow's shooter may change that node; a refusal is reported.
bool shooter_may_change(const outside::ShotArrow& arrow, const platform::Position& pos);
}  // namespace throwing_files

}  // namespace mods
