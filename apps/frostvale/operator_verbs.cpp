// The operator's verbs: running the server, the clock, giving items, privileges, writing nodes,
// loading the map and saving.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/content/builtin_defs.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/util/itemstring.hpp"
#include "engine/world/emerge.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/time.hpp"
#include "platform/voxel_world.hpp"

namespace console {

namespace {

using Handler = Answer (*)(VerbContext&, const Words&);

// The longest run one `step` line asks for: a game day at the default speed is 20 minutes.
constexpr double max_step_seconds = 86400;
// A sum of decimal seconds falls a little short of the whole number of steps it means.
constexpr double step_tolerance = 1e-9;
// The most steps one `step` line runs, whatever the step length.
constexpr long long max_steps_per_line = 1000000;

std::string joined(const platform::PrivilegeSet& privileges) {
    std::string out;
    for (const auto& name : privileges) out += (out.empty() ? "" : ",") + name;
    return out.empty() ? std::string("no privileges") : out;
}

Answer step(VerbContext& context, const Words& words) {
    if (words.size() != 2) return wrong_arguments("step SECONDS");
    const auto seconds = parse_real(words[1], "SECONDS");
    if (!seconds) return Answer::refused(seconds.error());
    if (*seconds < 0 || *seconds > max_step_seconds)
        return Answer::refused("SECONDS must be 0 to " + real_text(max_step_seconds));
    engine::Server& server = context.server;
    const double length = server.step_length();
    long long steps = static_cast<long long>(std::floor(*seconds / length + step_tolerance));
    if (*seconds > 0) steps = std::max(steps, 1LL);
    if (steps > max_steps_per_line)
        return Answer::refused("SECONDS " + std::string(words[1]) + " would run " + std::to_string(steps) +
                               " steps; at most " + std::to_string(max_steps_per_line) + " run in one line");
    for (long long i = 0; i < steps; ++i) server.step(length);
    return Answer::done();
}

Answer time(VerbContext&, const Words& words) {
    if (words.size() != 2) return wrong_arguments("time T");
    const auto t = parse_real(words[1], "T");
    if (!t) return Answer::refused(t.error());
    if (*t < 0 || *t > 1) return Answer::refused("T must be 0 to 1");
    platform::set_time_of_day(*t);
    return Answer::done();
}

Answer give(VerbContext& context, const Words& words) {
    if (words.size() < 3) return wrong_arguments("give NAME ITEMSTRING");
    engine::PlayerRecord* player = known_player(context.server, words[1]);
    if (!player) return unknown_player(words[1]);
    const std::string_view text = words.rest(2);
    // The count is checked on its own, so that a wrong one is named as such.
    if (words.size() >= 4) {
        const auto count = parse_whole(words[3], "the count", 1, engine::max_stack_count);
        if (!count) return Answer::refused(count.error());
    }
    auto stack = engine::parse_itemstring(text);
    if (!stack) return Answer::refused("\"" + std::string(text) + "\" is not an ItemString");
    if (stack->empty()) return Answer::refused("the stack is empty");
    stack->name = platform::resolve_alias(stack->name);
    if (!platform::lookup_item_def(stack->name)) return Answer::refused("no item is named " + stack->name);
    const platform::Inventory inventory{platform::Inventory::Owner::player, player->name, {}};
    if (!platform::has_room_for(inventory, "main", *stack))
        return Answer::refused("no room in the main list of " + player->name + " for " + stack_text(*stack));
    platform::add_to_list(inventory, "main", *stack);
    return Answer::done();
}

template <bool Grant> Answer change_privileges(VerbContext& context, const Words& words) {
    if (words.size() != 3) return wrong_arguments(Grant ? "grant NAME PRIV,PRIV..." : "revoke NAME PRIV,PRIV...");
    engine::PlayerRecord* player = known_player(context.server, words[1]);
    if (!player) return unknown_player(words[1]);
    const auto privileges = parse_privileges(words[2]);
    if (!privileges) return Answer::refused(privileges.error());
    if (Grant) {
        const auto& defined = context.server.registry().privileges();
        for (const auto& name : *privileges) {
            if (!defined.contains(name) && !engine::is_builtin_privilege(name))
                return Answer::refused("no privilege is named " + name);
        }
    }
    for (const auto& name : *privileges) {
        if (Grant) player->privileges.insert(name);
        else player->privileges.erase(name);
    }
    return Answer::done(player->name + " holds " + joined(player->privileges));
}

Answer setnode(VerbContext& context, const Words& words) {
    if (words.size() != 5 && words.size() != 6) return wrong_arguments("setnode X Y Z NAME [PARAM2]");
    const auto pos = parse_node_position(words, 1);
    if (!pos) return Answer::refused(pos.error());
    const std::string name = platform::resolve_alias(words[4]);
    if (name == "ignore" || !platform::lookup_node_def(name)) return Answer::refused("no node is named " + name);
    int param2 = 0;
    if (words.size() == 6) {
        const auto p = parse_whole(words[5], "PARAM2", 0, 255);
        if (!p) return Answer::refused(p.error());
        param2 = static_cast<int>(*p);
    }
    const auto node = engine::world_node_pos(*pos);
    if (!node || !context.server.map().is_loaded(*node))
        return Answer::refused(engine::not_loaded_reason(*pos));
    platform::write_node(*pos, platform::NodeRecord{name, 0, static_cast<std::uint8_t>(param2)});
    return Answer::done();
}

Answer spawn(VerbContext& context, const Words& words) {
    if (words.size() != 5) return wrong_arguments("spawn X Y Z ENTITY");
    const auto pos = parse_point(words, 1);
    if (!pos) return Answer::refused(pos.error());
    const std::string name(words[4]);
    if (name == platform::dropped_item_entity_name() || !platform::lookup_entity_type(name))
        return Answer::refused("no entity type is named " + name);
    const auto node = engine::world_node_pos(platform::node_position_of(*pos));
    if (!node || !context.server.map().is_loaded(*node)) return Answer::refused(engine::not_loaded_reason(*pos));
    const platform::ObjectHandle object = platform::spawn_entity(*pos, name);
    if (!object) return Answer::refused(name + " could not be made there");
    return Answer::done("spawned " + name + " as object " + std::to_string(object.id));
}

Answer emerge(VerbContext& context, const Words& words) {
    if (words.size() != 7) return wrong_arguments("emerge X Y Z X Y Z");
    const auto a = parse_node_position(words, 1);
    if (!a) return Answer::refused(a.error());
    const auto b = parse_node_position(words, 4);
    if (!b) return Answer::refused(b.error());
    const auto blocks_along = [](double u, double v) {
        const int lo = static_cast<int>(std::min(u, v)), hi = static_cast<int>(std::max(u, v));
        return std::int64_t{(hi >> 4) - (lo >> 4) + 1};
    };
    const std::int64_t blocks = blocks_along(a->x, b->x) * blocks_along(a->y, b->y) * blocks_along(a->z, b->z);
    if (blocks > engine::max_emerge_blocks)
        return Answer::refused("the box spans " + std::to_string(blocks) + " blocks; at most " +
                               std::to_string(engine::max_emerge_blocks) + " load at once");
    const engine::EmergeResult result = engine::emerge_area(context.server, *a, *b);
    if (result.refused) return Answer::refused(*result.refused);
    if (result.unreadable.empty()) return Answer::done();
    std::string blocks_text;
    for (const engine::BlockPos& bp : result.unreadable)
        blocks_text += " (" + std::to_string(bp.x) + "," + std::to_string(bp.y) + "," + std::to_string(bp.z) + ")";
    return Answer::done(std::to_string(result.unreadable.size()) +
                        " stored blocks cannot be read and stay unloaded:" + blocks_text);
}

Answer save(VerbContext& context, const Words& words) {
    if (words.size() != 1) return wrong_arguments("save");
    if (!context.server.save()) return Answer::refused("the world could not be saved; the stored world is as it was");
    return Answer::done();
}

Answer shutdown(VerbContext& context, const Words& words) {
    if (words.size() != 1) return wrong_arguments("shutdown");
    const bool saved = context.server.shutdown();
    context.shutdown_done = true;
    if (!saved) return Answer::refused("the server shut down, but the world could not be saved");
    return Answer::done();
}

struct OperatorVerb {
    std::string_view word;
    Handler handler;
};

constexpr OperatorVerb operator_verbs[] = {
    {"step", step},       {"time", time},       {"give", give}, {"grant", change_privileges<true>},
    {"revoke", change_privileges<false>}, {"setnode", setnode}, {"spawn", spawn}, {"emerge", emerge}, {"save", save},
    {"shutdown", shutdown},
};

} // namespace

std::optional<Answer> run_operator_verb(VerbContext& context, const Words& words) {
    for (const OperatorVerb& verb : operator_verbs) {
        if (verb.word == words[0]) return verb.handler(context, words);
    }
    return std::nullopt;
}

} // namespace console
