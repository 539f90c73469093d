/*
 * Decides what a dug node yields and who receives it. draw_node_drops turns the node's drop
 * setting into itemstrings, rolling a table with the server's random generator, and hand_out_drops
 * passes the finished stacks to the handler in force. That handler is kept per server and is
 * give_drops_to_main until set_drops_handler replaces it.
 */
#include "engine/rules/drops.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/world/inventory_access.hpp"

namespace engine {

namespace {

// Rarity 5 succeeds one time in five; 1 or less succeeds without drawing a random number.
bool succeeds(int rarity, std::mt19937_64& random) {
    if (rarity <= 1) return true;
    return std::uniform_int_distribution<int>(1, rarity)(random) == 1;
}

void append_items(std::vector<std::string>& out, const std::vector<std::string>& items) {
    for (const auto& item : items) {
        if (!item.empty()) out.push_back(item);
    }
}

}  // namespace

std::vector<std::string> draw_drop_table(const platform::DropTable& table, std::mt19937_64& random) {
    std::vector<std::string> out;
    if (table.max_items && *table.max_items <= 0) return out;
    int yielded = 0;
    for (const auto& choice : table.items) {
        if (!succeeds(choice.rarity, random)) continue;
        append_items(out, choice.items);
        // The limit counts successful choices, not items: with max_items 1, a choice listing three
        // items still gives all three. Choices are tried in table order, so earlier ones are
        // favoured.
        if (table.max_items && ++yielded >= *table.max_items) break;
    }
    return out;
}

std::vector<std::string> draw_node_drops(Server& server, std::string_view node_name) {
    const platform::NodeDef* def = server.registry().node(node_name);
    if (!def) return {};
    return std::visit(
        [&](const auto& drop) -> std::vector<std::string> {
            using T = std::decay_t<decltype(drop)>;
            // The three cases: no drop set gives the node itself, an empty string gives nothing,
            // and a table is rolled.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {def->name};
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (drop.empty()) return {};
                return {drop};
            } else {
                return draw_drop_table(drop, server.random());
            }
        },
        def->drop);
}

void give_drops_to_main(const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                        platform::ObjectHandle digger) {
    // The handler signature carries no server, so this relies on the active one.
    Server& server = active();
    const auto inventory = player_inventory(server, digger);
    for (const auto& stack : drops) {
        if (stack.empty()) continue;
        // What does not fit in "main" lands at the node's position; without an inventory, as when
        // the world digs, that is the whole stack.
        const auto left = inventory ? add_to_list(server, *inventory, "main", stack) : stack;
        if (!left.empty()) spawn_dropped_item(server, pos, left);
    }
}

platform::NodeDropsHandler current_drops_handler(Server& server) {
    const auto& handler = server.module_table<DropsHandout>().handler;
    return handler ? handler : platform::NodeDropsHandler(give_drops_to_main);
}

// An empty handler is logged and refused, so once one is set there is no way back to the default
// through an empty value.
void set_drops_handler(Server& server, platform::NodeDropsHandler handler) {
    if (!handler) {
        server.log().write("error", "set_node_drops_handler: no handler given; the hand-out in place stays");
        return;
    }
    server.module_table<DropsHandout>().handler = std::move(handler);
}

void hand_out_drops(Server& server, const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                    platform::ObjectHandle digger) {
    const auto handler = current_drops_handler(server);  // a copy: the handler may replace itself
    handler(pos, drops, digger);
}

}  // namespace engine
