// The platform's content registry operations, acting on the active server's registry.
#include "platform/content_registry.hpp"

#include <algorithm>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"

namespace platform {

namespace {

// Forwards definitions, edits and lookups to the registry of whichever server is active at the
// moment of the call. Nothing is cached here, so a server must be active first, and the same call
// can reach another registry once the active server changes. Definitions arrive by value and are
// moved onwards, which spares a second copy. The cube image is the exception: its text is put
// together here without the registry.
engine::Registry& registry() { return engine::active().registry(); }

// A face name inside the cube text: '^' would end the cube early, so it travels as '&'.
std::string cube_face(const TextureSpec& face) {
    // Works on a copy, as the face belongs to the caller: "a.png^b.png" becomes "a.png&b.png".
    auto name = face.name;
    std::replace(name.begin(), name.end(), '^', '&');
    return name;
}

}  // namespace

void define_node(std::string_view name, NodeDef def) { registry().define_node(name, std::move(def)); }
void define_craft_item(std::string_view name, ItemDef def) { registry().define_craft_item(name, std::move(def)); }
void define_tool(std::string_view name, ItemDef def) { registry().define_tool(name, std::move(def)); }
void define_item(std::string_view name, ItemDef def) { registry().define_item(name, std::move(def)); }
void define_craft_recipe(CraftRecipe recipe) { registry().define_craft_recipe(std::move(recipe)); }
void define_alias(std::string_view old_name, std::string_view new_name) { registry().define_alias(old_name, new_name); }
void define_ore(OreDef ore) { registry().define_ore(std::move(ore)); }
void define_entity_type(std::string_view name, EntityType type) {
    registry().define_entity_type(name, std::move(type));
}
void add_periodic_node_action(PeriodicNodeAction action) { registry().add_periodic_action(std::move(action)); }
void define_privilege(std::string_view name, PrivilegeDef def) { registry().define_privilege(name, std::move(def)); }
// Shorthand for a privilege described by text alone; the other fields of the definition keep their
// defaults.
void define_privilege(std::string_view name, std::string_view description) {
    registry().define_privilege(name, PrivilegeDef{std::string(description)});
}
void define_chat_command(std::string_view name, ChatCommandDef def) {
    registry().define_chat_command(name, std::move(def));
}

// Lookups hand out pointers to const, so changes to an item go through this callback, which
// receives the definition as a mutable reference.
void amend_item_def(std::string_view name, const std::function<void(ItemDef&)>& edit) {
    registry().amend_item(name, edit);
}
void amend_node_def(std::string_view name, const std::function<void(NodeDef&)>& edit) {
    registry().amend_node(name, edit);
}

// One overload for each kind of name, so a call with any of these types matches exactly, and the
// name reaches the registry in the type the caller used.
const NodeDef* lookup_node_def(std::string_view name) { return registry().node(name); }
const NodeDef* lookup_node_def(const std::string& name) { return registry().node(name); }
const NodeDef* lookup_node_def(const char* name) { return registry().node(name); }
const NodeDef* lookup_node_def(const NodeName& name) { return registry().node(name); }
const ItemDef* lookup_item_def(std::string_view name) { return registry().item(name); }
const ItemDef* lookup_item_def(const std::string& name) { return registry().item(name); }
const ItemDef* lookup_item_def(const char* name) { return registry().item(name); }
const ItemDef* lookup_item_def(const NodeName& name) { return registry().item(name); }
const EntityType* lookup_entity_type(std::string_view name) { return registry().entity_type(name); }
// The map belongs to the caller, but its values are plain pointers that do not keep the
// definitions alive.
std::map<std::string, const ItemDef*> all_item_defs() { return registry().all_items(); }
const NodeDef& unknown_node_def() { return registry().unknown_node_def(); }
const ChatCommandDef* lookup_chat_command(std::string_view name) { return registry().chat_command(name); }
int item_group_rating(std::string_view name, std::string_view group) {
    return registry().item_group_rating(name, group);
}
int item_group_rating(const std::string& name, std::string_view group) {
    return registry().item_group_rating(name, group);
}
int item_group_rating(const char* name, std::string_view group) { return registry().item_group_rating(name, group); }
int item_group_rating(const NodeName& name, std::string_view group) {
    return registry().item_group_rating(name, group);
}
std::string resolve_alias(std::string_view name) { return registry().resolve(name); }

// Missing sides fall back in a chain: left takes the top face, and right takes the left face after
// that choice. With top "a" and left "b" alone, the right side is "b" too; with only a top, all
// three are the same.
TextureSpec inventory_cube_image(const TextureSpec& top, const std::optional<TextureSpec>& left,
                                 const std::optional<TextureSpec>& right) {
    // Both names are references to the arguments or to what they hold, so no texture is copied.
    const auto& left_face = left ? *left : top;
    const auto& right_face = right ? *right : left_face;
    // The order top, left, right is fixed, with '{' before each face: top "a", left "b" and right
    // "c" give "[inventorycube{a{b{c".
    return TextureSpec("[inventorycube{" + cube_face(top) + "{" + cube_face(left_face) + "{" + cube_face(right_face));
}

}  // namespace platform
