#pragma once
// Content registry: definitions made while the modules load, looked up and amended later.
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
void define_item(std::string_view name, ItemDef def);  // ":" = the bare hand
void define_craft_recipe(CraftRecipe recipe);
void define_alias(std::string_view old_name, std::string_view new_name);
void define_ore(OreDef ore);
void define_entity_type(std::string_view name, EntityType type);
void add_periodic_node_action(PeriodicNodeAction action);
void define_privilege(std::string_view name, PrivilegeDef def);
void define_privilege(std::string_view name, std::string_view description);
void define_chat_command(std::string_view name, ChatCommandDef def);

// Edits the live definition in place; later lookups and the engine use the new values.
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
const EntityType* lookup_entity_type(std::string_view name);
std::map<std::string, const ItemDef*> all_item_defs();
const NodeDef& unknown_node_def();
const ChatCommandDef* lookup_chat_command(std::string_view name);
int item_group_rating(std::string_view name, std::string_view group);
int item_group_rating(const std::string& name, std::string_view group);
int item_group_rating(const char* name, std::string_view group);
int item_group_rating(const NodeName& name, std::string_view group);  // the quickest, as lookup_item_def
TextureSpec inventory_cube_image(const TextureSpec& top, const std::optional<TextureSpec>& left = {},
                                 const std::optional<TextureSpec>& right = {});

// The registered name an alias stands for, or the name itself.
std::string resolve_alias(std::string_view name);

} // namespace platform
