#pragma once
// Content registry: definitions made while the modules load, looked up and amended later.
// A definition that is refused (a name that cannot be stored, one of the engine's own nodes, a
// rule that cannot work) writes an error in the log and changes nothing; defining a name again
// replaces its definition.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/command_records.hpp"
#include "platform/craft_records.hpp"
#include "platform/definitions.hpp"
#include "platform/node_name.hpp"
#include "platform/world_records.hpp"

namespace platform {

void define_node(std::string_view name, NodeDef def);
void define_craft_item(std::string_view name, ItemDef def);
void define_tool(std::string_view name, ItemDef def);
// ":" = the bare hand. Refused for an item_kind of "node": nodes go through define_node.
void define_item(std::string_view name, ItemDef def);
// Once the modules have loaded, a recipe whose output no module defines is left out (logged).
void define_craft_recipe(CraftRecipe recipe);
// Refused for an alias of itself; the new name need not be defined yet.
void define_alias(std::string_view old_name, std::string_view new_name);
void define_ore(OreDef ore);
void define_entity_type(std::string_view name, EntityType type);
void add_periodic_node_action(PeriodicNodeAction action);
void define_privilege(std::string_view name, PrivilegeDef def);
void define_privilege(std::string_view name, std::string_view description);
// Refused for a command without a handler.
void define_chat_command(std::string_view name, ChatCommandDef def);

// Edits the live definition in place; later lookups and the engine use the new values. An item
// kind changed by the edit is put back. A name not defined (or, for nodes, not a node) is refused.
void amend_item_def(std::string_view name, const std::function<void(ItemDef&)>& edit);
void amend_node_def(std::string_view name, const std::function<void(NodeDef&)>& edit);

// The live definitions (aliases resolved); nullptr for a name that is not defined.
const NodeDef* lookup_node_def(std::string_view name);
const NodeDef* lookup_node_def(const std::string& name);
const NodeDef* lookup_node_def(const char* name);
const NodeDef* lookup_node_def(const NodeName& name);  // the quickest: a table read once asked
// The live definition of a content id: the unknown-node definition for an id of no node type.
const NodeDef& node_def_of_content(ContentId id);
const ItemDef* lookup_item_def(std::string_view name);
const ItemDef* lookup_item_def(const std::string& name);
const ItemDef* lookup_item_def(const char* name);
const ItemDef* lookup_item_def(const NodeName& name);  // the quickest: a table read once asked
// nullptr for a type that is not defined.
const EntityType* lookup_entity_type(std::string_view name);
std::map<std::string, const ItemDef*> all_item_defs();
// What a node of a name no module defines acts as.
const NodeDef& unknown_node_def();
// nullptr for a command that is not defined; names are taken as given.
const ChatCommandDef* lookup_chat_command(std::string_view name);
// 0 for an item not defined or not in the group.
int item_group_rating(std::string_view name, std::string_view group);
int item_group_rating(const std::string& name, std::string_view group);
int item_group_rating(const char* name, std::string_view group);
int item_group_rating(const NodeName& name, std::string_view group);  // the quickest, as lookup_item_def
// The left face defaults to the top, the right to the left.
TextureSpec inventory_cube_image(const TextureSpec& top, const std::optional<TextureSpec>& left = {},
                                 const std::optional<TextureSpec>& right = {});

// The registered name an alias stands for, or the name itself.
std::string resolve_alias(std::string_view name);

}  // namespace platform
