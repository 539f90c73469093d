#pragma once
// What a dug node yields, and the replaceable hand-out of those drops.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/definitions.hpp"
#include "platform/item_behaviour.hpp"

namespace engine {

class Server;

// The entries of a drop table that succeed in this draw, in order: each succeeds with chance
// 1/rarity, and drawing stops once max_items entries have succeeded.
std::vector<std::string> draw_drop_table(const platform::DropTable& table, std::mt19937_64& random);

// The ItemStrings that digging a node of that name yields now, by its `drop` rule, drawn from
// the server's random source. Nothing for a name that is not a node.
std::vector<std::string> draw_node_drops(Server& server, std::string_view node_name);

// The hand-out in place, kept per server; empty = the engine's own.
struct DropsHandout {
    platform::NodeDropsHandler handler;
};

// The engine's own hand-out: into the digger's "main" list, what does not fit (and everything
// when no player dug) lying at the position as dropped items. Acts on the active server.
void give_drops_to_main(const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                        platform::ObjectHandle digger);

platform::NodeDropsHandler current_drops_handler(Server& server);
// An empty handler is refused (logged); the one in place stays.
void set_drops_handler(Server& server, platform::NodeDropsHandler handler);
void hand_out_drops(Server& server, const platform::Position& pos, const std::vector<platform::StackValue>& drops,
                    platform::ObjectHandle digger);

}  // namespace engine
