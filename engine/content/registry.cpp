/*
 * Keeps what a game defines under a name or in a list, and answers lookups for it. An item lookup
 * drops a leading ':', follows aliases and ends in items_; nodes are also reached by content id
 * through content_, whose pointers must be refreshed when a definition is replaced or an alias
 * changes. Each such change, and each amendment, also raises revision_, which makes the caches
 * behind content_id, node and item start afresh on their next use. Replaced item and entity
 * definitions move to retired lists, so pointers handed out earlier stay valid as long as the
 * registry.
 */
#include "engine/content/registry.hpp"

#include <algorithm>
#include <utility>

#include "engine/content/builtin_defs.hpp"
#include "engine/content/content_ids.hpp"
#include "engine/content/content_names.hpp"
#include "engine/content/rule_checks.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/util/itemstring.hpp"

namespace engine {

namespace {

// The bare hand is not among these, so a game may define the empty name anew.
bool is_builtin_node(std::string_view name) { return name == air_name || name == ignore_name; }

// Fills what a definition reads back with when the game left it out.
void settle_defaults(platform::ItemDef& def, std::string_view name) {
    // The name it is stored under overrides whatever the definition carried. A
    // placement_prediction that the game did set is kept.
    def.name = std::string(name);
    if (!def.placement_prediction) def.placement_prediction = def.name;
}

}  // namespace

// The content table keeps a pointer to unknown_def_ as its fallback, so that member has to be
// there first and outlive it.
Registry::Registry(Server& server) : server_(server), unknown_def_(make_unknown_def()), content_(unknown_def_) {
    const auto store_builtin = [this](std::unique_ptr<platform::ItemDef> def) {
        settle_defaults(*def, def->name);
        auto name = def->name;
        items_[name] = std::move(def);
    };
    store_builtin(std::make_unique<platform::NodeDef>(make_air_def()));
    store_builtin(std::make_unique<platform::NodeDef>(make_ignore_def()));
    store_builtin(std::make_unique<platform::ItemDef>(make_hand_def()));
    // The order matters: on an empty table air gets id 0 and ignore id 1, which is what
    // content_air and content_ignore state. The table has room, so neither optional can be empty.
    const auto air = content_.intern(air_name);
    const auto ignore = content_.intern(ignore_name);
    content_.set_def(*air, node(air_name));
    content_.set_def(*ignore, node(ignore_name));
}

Registry::~Registry() = default;

// Always returns false, so that a definition can log its reason and give up in one return
// statement.
bool Registry::refuse(std::string_view op, std::string_view reason) const {
    server_.log().write("error", std::string(op) + ": " + std::string(reason));
    return false;
}

// ---- items and nodes ----

bool Registry::store_item(std::string_view op, std::string_view given, std::unique_ptr<platform::ItemDef> def) {
    const auto name = definition_name(given);
    if (!is_storable_name(name)) return refuse(op, "invalid name \"" + std::string(given) + "\"");
    // Tested on the stripped name, so ":air" is refused like "air".
    if (is_builtin_node(name)) return refuse(op, "\"" + std::string(name) + "\" is the engine's own node");
    if (name.empty() && def->item_kind == "node") return refuse(op, "the empty name is the bare hand, not a node");
    // Whatever kind the caller asked for, the hand is stored as "none".
    if (name.empty()) def->item_kind = "none";
    settle_defaults(*def, name);

    // Yields the existing slot, or a new one holding null that is filled two lines below.
    auto [it, inserted] = items_.try_emplace(std::string(name));
    if (!inserted) retired_items_.push_back(std::move(it->second));
    it->second = std::move(def);
    ++revision_;
    refresh_content(name);
    // An id under an aliased name may only now have a target, for instance when the alias was
    // defined before the item it points to.
    refresh_aliased_content();
    return true;
}

bool Registry::define_node(std::string_view name, platform::NodeDef def) {
    if (definition_name(name).empty()) return refuse("define_node", "a node needs a name");
    def.item_kind = "node";
    return store_item("define_node", name, std::make_unique<platform::NodeDef>(std::move(def)));
}

bool Registry::define_craft_item(std::string_view name, platform::ItemDef def) {
    def.item_kind = "craft";
    return store_item("define_craft_item", name, std::make_unique<platform::ItemDef>(std::move(def)));
}

bool Registry::define_tool(std::string_view name, platform::ItemDef def) {
    def.item_kind = "tool";
    return store_item("define_tool", name, std::make_unique<platform::ItemDef>(std::move(def)));
}

bool Registry::define_item(std::string_view name, platform::ItemDef def) {
    const auto& kind = def.item_kind;
    // A plain ItemDef of kind "node" would never be found by node(), which casts to NodeDef, so
    // nodes have to come through define_node.
    if (kind != "craft" && kind != "tool" && kind != "none")
        return refuse("define_item", "an item of kind \"" + std::string(kind.text()) + "\" needs its own operation");
    return store_item("define_item", name, std::make_unique<platform::ItemDef>(std::move(def)));
}

// Returns a mutable pointer from a const lookup because the amend operations edit through it; the
// public item and node hand it out as const.
platform::ItemDef* Registry::stored_item(std::string_view name) const {
    auto it = items_.find(resolve_view(name));
    return it == items_.end() ? nullptr : it->second.get();
}

// Edits the definition where it lies. Its address does not change, so content_ needs no refresh,
// unlike after store_item.
bool Registry::amend_stored(std::string_view op, platform::ItemDef* def, std::string_view name,
                            const std::function<void(platform::ItemDef&)>& edit) {
    if (!def) return refuse(op, "\"" + std::string(name) + "\" is not defined");
    // Checks the name of the definition found and not the one given, so an alias of air is refused
    // too.
    if (is_builtin_node(def->name)) return refuse(op, "\"" + def->name + "\" is the engine's own node");
    // The edit can write to every field, so name and kind are saved and put back: the name has to
    // match the key in items_ and the kind the type of the object. A placement_prediction that the
    // edit clears becomes the item's own name again.
    const auto stored_name = def->name;
    const auto kind = def->item_kind;
    if (edit) edit(*def);
    ++revision_;
    def->item_kind = kind;
    settle_defaults(*def, stored_name);
    return true;
}

bool Registry::amend_item(std::string_view name, const std::function<void(platform::ItemDef&)>& edit) {
    return amend_stored("amend_item_def", stored_item(name), name, edit);
}

bool Registry::amend_node(std::string_view name, const std::function<void(platform::NodeDef&)>& edit) {
    // Null both for an undefined name and for an item that is not a node, so one message covers
    // the two.
    auto* def = dynamic_cast<platform::NodeDef*>(stored_item(name));
    if (!def) return refuse("amend_node_def", "\"" + std::string(name) + "\" is not a defined node");
    return amend_stored("amend_node_def", def, name, [&](platform::ItemDef& item) {
        if (edit) edit(static_cast<platform::NodeDef&>(item));
    });
}

const platform::ItemDef* Registry::item(std::string_view name) const { return stored_item(name); }

const platform::NodeDef* Registry::node(std::string_view name) const {
    return dynamic_cast<const platform::NodeDef*>(stored_item(name));
}

namespace {
int group_rating(const platform::ItemDef* def, std::string_view group) {
    if (!def) return 0;
    // A missing group, a rating of 0 and an undefined item all answer 0.
    for (const auto& [g, rating] : def->groups.all()) {
        if (g == group) return rating;
    }
    return 0;
}
}  // namespace

int Registry::item_group_rating(std::string_view name, std::string_view group) const {
    return group_rating(item(name), group);
}

int Registry::item_group_rating(const platform::NodeName& name, std::string_view group) const {
    return group_rating(item(name), group);
}

// Holds the stored names only, without aliases, in sorted order. The pointers still belong to the
// registry.
std::map<std::string, const platform::ItemDef*> Registry::all_items() const {
    std::map<std::string, const platform::ItemDef*> all;
    for (const auto& [name, def] : items_) all.emplace(name, def.get());
    return all;
}

// ---- aliases ----

std::string_view Registry::resolve_view(std::string_view name) const {
    // The view returned points into the argument or into aliases_, so it must not be kept beyond
    // either the argument or a change of the aliases.
    const auto start = definition_name(name);
    auto current = start;
    // A chain without a cycle has at most one step per alias.
    for (std::size_t steps = 0; steps <= aliases_.size(); ++steps) {
        // A defined name is tested before the alias table, so an alias under the name of an
        // existing item has no effect.
        if (items_.find(current) != items_.end()) return current;
        auto it = aliases_.find(current);
        if (it == aliases_.end()) return current;
        current = it->second;
    }
    // Reached only by a cycle: with a -> b and b -> a, neither defined, the loop runs out and "a"
    // resolves to itself.
    return start;
}

std::string Registry::resolve(std::string_view name) const { return std::string(resolve_view(name)); }

bool Registry::define_alias(std::string_view old_given, std::string_view new_given) {
    const auto old_name = definition_name(old_given);
    const auto new_name = definition_name(new_given);
    if (old_name.empty() || !is_storable_name(old_name) || new_name.empty() || !is_storable_name(new_name))
        return refuse("define_alias",
                      "invalid alias \"" + std::string(old_given) + "\" -> \"" + std::string(new_given) + "\"");
    // Catches only the direct case; longer cycles are accepted here and ended by the step limit in
    // resolve_view.
    if (old_name == new_name) return refuse("define_alias", "\"" + std::string(old_name) + "\" cannot alias itself");
    if (is_builtin_node(old_name))
        return refuse("define_alias", "\"" + std::string(old_name) + "\" is the engine's own node");
    aliases_.insert_or_assign(std::string(old_name), std::string(new_name));
    ++revision_;
    // An old name that already has an id keeps it, as nodes may be stored under it. The id is
    // noted once, so that every later refresh points it at the definition its name then resolves
    // to.
    if (auto id = content_.find(old_name);
        id && std::find(aliased_ids_.begin(), aliased_ids_.end(), *id) == aliased_ids_.end())
        aliased_ids_.push_back(*id);
    refresh_aliased_content();
    return true;
}

// ---- content ids ----

void Registry::refresh_content(std::string_view name) {
    // A name without an id is skipped, since content_id sets the definition when it interns the
    // name. If the name no longer stands for a node, the null pointer puts the fallback back.
    if (auto id = content_.find(name)) content_.set_def(*id, node(name));
}

void Registry::refresh_aliased_content() {
    for (auto id : aliased_ids_) content_.set_def(id, node(content_.name(id).view()));
}

platform::ContentId Registry::content_id(std::string_view name) {
    // The remembered answers hold for one revision only, as any new definition or alias may
    // resolve a name differently.
    if (recent_revision_ != revision_) {
        recent_revision_ = revision_;
        recent_count_ = next_recent_ = 0;
    }
    // Compares the name as given, so a repeated alias or ":" form is answered without being
    // resolved again.
    for (std::size_t k = 0; k < recent_count_; ++k)
        if (recent_ids_[k].name == name) return recent_ids_[k].id;

    const auto resolved = resolve_view(name);
    auto id = content_.find(resolved);
    if (!id) {
        id = content_.intern(resolved);
        // Returns before the cache is written, so a name that got no id is tried and logged again
        // on the next call.
        if (!id) {
            refuse("content_id", "no content id left for \"" + std::string(resolved) + "\"");
            return content_ignore;
        }
        content_.set_def(*id, node(resolved));
    }
    RecentId& slot = recent_ids_[next_recent_];
    slot.name.assign(name);
    slot.id = *id;
    // The slots are filled as a ring. The count grows with the index, becomes the full size when
    // the index wraps to 0 and is held there by max while the oldest entries are overwritten.
    next_recent_ = (next_recent_ + 1) % recent_ids_.size();
    recent_count_ = std::max(recent_count_, next_recent_ == 0 ? recent_ids_.size() : next_recent_);
    return *id;
}

// The reference is good only until the next call, which may clear or resize the table. In a fresh
// entry content_ignore stands for an id not yet looked up.
Registry::NameAnswers& Registry::answers_for(const platform::NodeName& name) const {
    if (name_answers_revision_ != revision_) {
        name_answers_revision_ = revision_;
        name_answers_.clear();
    }
    const std::size_t i = name.index();
    if (i >= name_answers_.size()) name_answers_.resize(i + 1, NameAnswers{content_ignore});
    return name_answers_[i];
}

platform::ContentId Registry::content_id(const platform::NodeName& name) {
    NameAnswers& answers = answers_for(name);
    // Because ignore doubles as the empty mark, its own id is never answered from here and takes
    // the lookup by text each time.
    if (answers.id != content_ignore) return answers.id;
    const platform::ContentId id = content_id(name.view());
    answers_for(name).id = id;  // content_id may have grown the table
    return id;
}

const platform::NodeDef* Registry::node(const platform::NodeName& name) const {
    NameAnswers& answers = answers_for(name);
    // A separate flag is needed because nullptr is a valid answer, for a name that is no node, and
    // is worth remembering too.
    if (!answers.node_known) {
        answers.node = node(name.view());
        answers.node_known = true;
    }
    return answers.node;
}

const platform::ItemDef* Registry::item(const platform::NodeName& name) const {
    NameAnswers& answers = answers_for(name);
    if (!answers.item_known) {
        answers.item = item(name.view());
        answers.item_known = true;
    }
    return answers.item;
}

// Never interns, so asking about an unused name does not spend an id.
std::optional<platform::ContentId> Registry::find_content_id(std::string_view name) const {
    return content_.find(resolve_view(name));
}

bool Registry::in_group(platform::ContentId id, std::string_view group) const {
    for (const auto& [g, rating] : node_def(id).groups.all()) {
        // Being listed is not enough: a group with rating 0 or below counts as not being in it.
        if (g == group) return rating > 0;
    }
    return false;
}

// ---- entities, commands and rules ----

bool Registry::define_entity_type(std::string_view given, platform::EntityType type) {
    const auto name = definition_name(given);
    if (name.empty() || !is_storable_name(name))
        return refuse("define_entity_type", "invalid name \"" + std::string(given) + "\"");
    auto [it, inserted] = entity_types_.try_emplace(std::string(name));
    // Retired like items, but revision_ stays as it is, since the caches it guards hold no entity
    // types.
    if (!inserted) retired_entity_types_.push_back(std::move(it->second));
    it->second = std::make_unique<platform::EntityType>(std::move(type));
    return true;
}

const platform::EntityType* Registry::entity_type(std::string_view name) const {
    auto it = entity_types_.find(definition_name(name));
    return it == entity_types_.end() ? nullptr : it->second.get();
}

bool Registry::define_privilege(std::string_view name, platform::PrivilegeDef def) {
    if (name.empty() || !is_storable_name(name))
        return refuse("define_privilege", "invalid name \"" + std::string(name) + "\"");
    // A later definition replaces the earlier one. The name is stored as given, without the ':'
    // rule that items follow.
    privileges_.insert_or_assign(std::string(name), std::move(def));
    return true;
}

bool Registry::define_chat_command(std::string_view name, platform::ChatCommandDef def) {
    // Names are kept as given: "/set" (typed "//set") and "set" are two commands.
    if (name.empty() || !is_storable_name(name))
        return refuse("define_chat_command", "invalid name \"" + std::string(name) + "\"");
    if (!def.handler) return refuse("define_chat_command", "\"" + std::string(name) + "\" has no handler");
    chat_commands_.insert_or_assign(std::string(name), std::move(def));
    return true;
}

const platform::ChatCommandDef* Registry::chat_command(std::string_view name) const {
    auto it = chat_commands_.find(name);
    // The pointer leads into the table itself, and redefining the command assigns over the same
    // entry.
    return it == chat_commands_.end() ? nullptr : &it->second;
}

bool Registry::define_craft_recipe(platform::CraftRecipe recipe) {
    if (auto fault = craft_recipe_fault(recipe)) return refuse("define_craft_recipe", *fault);
    craft_recipes_.push_back(std::move(recipe));
    return true;
}

// Meant to run once the items are defined: a recipe may be given before its output exists, so
// define_craft_recipe cannot judge this. The output is looked up through aliases, so a renamed
// item keeps its recipe.
void Registry::drop_recipes_without_output() {
    std::erase_if(craft_recipes_, [this](const platform::CraftRecipe& recipe) {
        const auto output = parse_itemstring(recipe.output);
        if (!output || output->empty() || item(output->name)) return false;  // fuel and repair make nothing
        server_.log().write("error", "craft recipe of \"" + output->name + "\" left out: no such item is defined");
        return true;
    });
}

bool Registry::define_ore(platform::OreDef ore) {
    if (auto fault = ore_fault(ore)) return refuse("define_ore", *fault);
    // Appended in the order given; nothing is replaced, so defining the same ore twice stores it
    // twice.
    ores_.push_back(std::move(ore));
    return true;
}

bool Registry::add_periodic_action(platform::PeriodicNodeAction action) {
    if (auto fault = periodic_action_fault(action)) return refuse("add_periodic_node_action", *fault);
    periodic_actions_.push_back(std::move(action));
    return true;
}

}  // namespace engine
