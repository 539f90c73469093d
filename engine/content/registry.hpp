#pragma once
// The content registry: item, node and entity definitions, aliases, content ids, and the rules the
// game registers (ores, periodic node actions, craft recipes, privileges, chat commands).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/content_table.hpp"
#include "engine/content/string_hash.hpp"
#include "platform/command_records.hpp"
#include "platform/craft_records.hpp"
#include "platform/definitions.hpp"
#include "platform/node_name.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Server;

class Registry {
public:
    explicit Registry(Server& server);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Definitions. A leading ':' is dropped from the name; defining a name again replaces its
    // definition whole. Each answers false, logs why and changes nothing when the input is bad.
    bool define_node(std::string_view name, platform::NodeDef def);
    bool define_craft_item(std::string_view name, platform::ItemDef def);
    bool define_tool(std::string_view name, platform::ItemDef def);
    // ":" (or "") is the bare hand; other names keep the def's kind ("craft", "tool" or "none").
    bool define_item(std::string_view name, platform::ItemDef def);
    bool define_alias(std::string_view old_name, std::string_view new_name);
    bool define_entity_type(std::string_view name, platform::EntityType type);
    bool define_craft_recipe(platform::CraftRecipe recipe);
    bool define_ore(platform::OreDef ore);
    bool add_periodic_action(platform::PeriodicNodeAction action);
    bool define_privilege(std::string_view name, platform::PrivilegeDef def);
    bool define_chat_command(std::string_view name, platform::ChatCommandDef def);

    // Edit the stored definition in place; false when the name is not defined (as a node).
    bool amend_item(std::string_view name, const std::function<void(platform::ItemDef&)>& edit);
    bool amend_node(std::string_view name, const std::function<void(platform::NodeDef&)>& edit);

    // Names. A defined name stands for itself; otherwise its alias chain is followed (a cycle
    // leaves the name as it is).
    std::string resolve(std::string_view name) const;  // alias chains resolved, leading ':' stripped
    const std::map<std::string, std::string, std::less<>>& aliases() const { return aliases_; }

    // Content ids of node names: air 0, ignore 1, every other resolved name on first use.
    platform::ContentId content_id(std::string_view name);  // interns the resolved name
    platform::ContentId content_id(const std::string& name) { return content_id(std::string_view(name)); }
    platform::ContentId content_id(const char* name) { return content_id(std::string_view(name)); }
    // As above, answered from a flat table by the name's index once asked at this revision.
    platform::ContentId content_id(const platform::NodeName& name);
    std::optional<platform::ContentId> find_content_id(std::string_view name) const;
    // "" for an id never given out.
    const std::string& content_name(platform::ContentId id) const { return content_.name(id).str(); }
    platform::NodeName node_name(platform::ContentId id) const { return content_.name(id); }
    const platform::NodeDef& node_def(platform::ContentId id) const { return content_.def(id); }
    std::size_t content_count() const { return content_.size(); }
    bool in_group(platform::ContentId id, std::string_view group) const;  // node group rating > 0
    // Bumped by every definition, alias and amendment, so derived tables know to rebuild.
    std::uint64_t revision() const { return revision_; }

    // Lookups by name, aliases resolved; nullptr when not defined.
    const platform::NodeDef* node(std::string_view name) const;  // nullptr when not a defined node
    const platform::NodeDef* node(const std::string& name) const { return node(std::string_view(name)); }
    const platform::NodeDef* node(const char* name) const { return node(std::string_view(name)); }
    const platform::NodeDef* node(const platform::NodeName& name) const;  // from a flat table, as content_id
    const platform::ItemDef* item(std::string_view name) const;           // any item, nodes included
    const platform::ItemDef* item(const std::string& name) const { return item(std::string_view(name)); }
    const platform::ItemDef* item(const char* name) const { return item(std::string_view(name)); }
    const platform::ItemDef* item(const platform::NodeName& name) const;  // from a flat table, as content_id
    const platform::EntityType* entity_type(std::string_view name) const;
    const platform::ChatCommandDef* chat_command(std::string_view name) const;
    const platform::NodeDef& unknown_node_def() const { return unknown_def_; }
    int item_group_rating(std::string_view name, std::string_view group) const;  // 0 when undefined
    int item_group_rating(const std::string& name, std::string_view group) const {
        return item_group_rating(std::string_view(name), group);
    }
    int item_group_rating(const char* name, std::string_view group) const {
        return item_group_rating(std::string_view(name), group);
    }
    int item_group_rating(const platform::NodeName& name, std::string_view group) const;
    std::map<std::string, const platform::ItemDef*> all_items() const;

    // Registered rules, in registration order.
    const std::vector<platform::PeriodicNodeAction>& periodic_actions() const { return periodic_actions_; }
    const std::vector<platform::OreDef>& ores() const { return ores_; }
    const std::vector<platform::CraftRecipe>& craft_recipes() const { return craft_recipes_; }
    // Removes the recipes whose output names no defined item, each with a log line. Run once the
    // modules have loaded, when every item that will be defined is.
    void drop_recipes_without_output();
    const std::map<std::string, platform::PrivilegeDef, std::less<>>& privileges() const { return privileges_; }
    const std::map<std::string, platform::ChatCommandDef, std::less<>>& chat_commands() const { return chat_commands_; }

private:
    template <class T> using NameMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

    std::string_view resolve_view(std::string_view name) const;
    bool store_item(std::string_view op, std::string_view name, std::unique_ptr<platform::ItemDef> def);
    void refresh_content(std::string_view name);
    void refresh_aliased_content();
    platform::ItemDef* stored_item(std::string_view name) const;
    bool amend_stored(std::string_view op, platform::ItemDef* def, std::string_view name,
                      const std::function<void(platform::ItemDef&)>& edit);
    bool refuse(std::string_view op, std::string_view reason) const;

    Server& server_;
    const platform::NodeDef unknown_def_;
    ContentTable content_;
    NameMap<std::unique_ptr<platform::ItemDef>> items_;
    NameMap<std::unique_ptr<platform::EntityType>> entity_types_;
    // Replaced definitions stay alive so a pointer handed out earlier never dangles.
    std::vector<std::unique_ptr<platform::ItemDef>> retired_items_;
    std::vector<std::unique_ptr<platform::EntityType>> retired_entity_types_;
    std::map<std::string, std::string, std::less<>> aliases_;
    // Ids of names that were interned before an alias of that name was defined.
    std::vector<platform::ContentId> aliased_ids_;
    std::vector<platform::PeriodicNodeAction> periodic_actions_;
    std::uint64_t revision_ = 0;
    // The last few names content_id answered, valid while the revision stays: writes of the
    // same few node names skip hashing and alias resolution.
    struct RecentId {
        std::string name;
        platform::ContentId id = 0;
    };
    std::array<RecentId, 4> recent_ids_;
    std::size_t recent_count_ = 0, next_recent_ = 0;
    std::uint64_t recent_revision_ = 0;
    // Answers for interned names by their index, valid while the revision stays. content_ignore
    // is never kept as an id, so it marks an id not yet asked for.
    struct NameAnswers {
        platform::ContentId id;
        bool node_known = false, item_known = false;
        const platform::NodeDef* node = nullptr;
        const platform::ItemDef* item = nullptr;
    };
    NameAnswers& answers_for(const platform::NodeName& name) const;
    mutable std::vector<NameAnswers> name_answers_;
    mutable std::uint64_t name_answers_revision_ = 0;
    std::vector<platform::OreDef> ores_;
    std::vector<platform::CraftRecipe> craft_recipes_;
    std::map<std::string, platform::PrivilegeDef, std::less<>> privileges_;
    std::map<std::string, platform::ChatCommandDef, std::less<>> chat_commands_;
};

}  // namespace engine
