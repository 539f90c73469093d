// The operator's verbs: running the server, the clock, giving items, privileges, writing nodes,
// loading the map and saving.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/verb_table.hpp"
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

using Handler = Answer (*)(VerbContext&, const Args&);

// The longest run one `step` line asks for: a game day at the default speed is 20 minutes.
constexpr double max_step_seconds = 86400;
// A sum of decimal seconds falls a little short of the whole number of steps it means.
constexpr double step_tolerance = 1e-9;
// The most steps one `step` line runs, whatever the step length.
constexpr long long max_steps_per_line = 1000000;

// An empty set gives a phrase instead of an empty string, so the "holds" answer of grant and
// revoke still reads as a sentence.
std::string joined(const platform::PrivilegeSet& privileges) {
    std::string out;
    for (const auto& name : privileges) out += (out.empty() ? "" : ",") + name;
    return out.empty() ? std::string("no privileges") : out;
}

// Turns SECONDS into a whole number of server steps, dropping a fraction of a step at the end.
Answer step(VerbContext& context, const Args& args) {
    const double seconds = args.real(0);
    engine::Server& server = context.server;
    const double length = server.step_length();
    // The tolerance is added before rounding down: with a step length of 0.1, 0.3 / 0.1 comes out
    // just under 3 and would otherwise run only 2 steps.
    long long steps = static_cast<long long>(std::floor(seconds / length + step_tolerance));
    // A positive time shorter than one step still runs one step; zero seconds runs none.
    if (seconds > 0) steps = std::max(steps, 1LL);
    // Tested before the loop, so a refused line runs no step at all. At a step length of 0.05,
    // 86400 seconds would be 1728000 steps and is refused although SECONDS itself is within its
    // range.
    if (steps > max_steps_per_line)
        return Answer::refused("SECONDS " + real_text(seconds) + " would run " + std::to_string(steps) +
                               " steps; at most " + std::to_string(max_steps_per_line) + " run in one line");
    for (long long i = 0; i < steps; ++i) server.step(length);
    return Answer::done();
}

// "HH:MM" of a time of day.
std::string clock_text(double time_of_day) {
    // Rounds down to the minute: 0.5 gives 720, shown as 12:00. The modulo is for a time of
    // exactly 1, whose 1440 minutes wrap to 00:00 instead of showing 24:00.
    const int minutes = static_cast<int>(std::floor(time_of_day * 24 * 60)) % (24 * 60);
    const auto two_digits = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two_digits(minutes / 60) + ":" + two_digits(minutes % 60);
}

// Without T the clock is only reported; with T it is set and nothing is listed.
Answer time(VerbContext&, const Args& args) {
    if (!args.given(0)) {
        const double now = platform::time_of_day();
        return Answer::listing({"time " + coordinate_text(now) + " clock=" + clock_text(now) +
                                " game=" + std::to_string(platform::game_time())});
    }
    platform::set_time_of_day(args.real(0));
    return Answer::done();
}

// Adding the stack comes after every check, so a refused line puts nothing in the inventory.
Answer give(VerbContext& context, const Args& args) {
    engine::PlayerRecord* player = known_player(context.server, args.text(0));
    if (!player) return unknown_player(args.text(0));
    const std::string& text = args.text(1);
    // The count is checked on its own, so that a wrong one is named as such.
    const Words item_words(text);
    // The second word of the ItemString is its count; with a single word there is no count to
    // check.
    if (item_words.size() >= 2) {
        const auto count = parse_whole(item_words[1], "the count", 1, engine::max_stack_count);
        if (!count) return Answer::refused(count.error());
    }
    auto stack = engine::parse_itemstring(text);
    if (!stack) return Answer::refused("\"" + text + "\" is not an ItemString");
    // Text can parse and still yield an empty stack, which gets its own answer.
    if (stack->empty()) return Answer::refused("the stack is empty");
    // The resolved name is stored back in the stack, so the definition lookup, the room check and
    // the added stack all use the same name.
    stack->name = platform::resolve_alias(stack->name);
    if (!platform::lookup_item_def(stack->name)) return Answer::refused("no item is named " + stack->name);
    const platform::Inventory inventory{platform::Inventory::Owner::player, player->name, {}};
    if (!platform::has_room_for(inventory, "main", *stack))
        return Answer::refused("no room in the main list of " + player->name + " for " + stack_text(*stack));
    platform::add_to_list(inventory, "main", *stack);
    return Answer::done();
}

// One body serves both verbs, with Grant choosing between insert and erase. Only grant checks that
// the names are defined, so revoke can still take away a privilege that no longer is.
template <bool Grant> Answer change_privileges(VerbContext& context, const Args& args) {
    engine::PlayerRecord* player = known_player(context.server, args.text(0));
    if (!player) return unknown_player(args.text(0));
    const auto& privileges = args.get<platform::PrivilegeSet>(1);
    if (Grant) {
        const auto& defined = context.server.registry().privileges();
        // The names are all checked before the first is inserted, so one unknown name in the list
        // leaves the player's privileges as they were.
        for (const auto& name : privileges) {
            if (!defined.contains(name) && !engine::is_builtin_privilege(name))
                return Answer::refused("no privilege is named " + name);
        }
    }
    for (const auto& name : privileges) {
        if (Grant) player->privileges.insert(name);
        else player->privileges.erase(name);
    }
    // Lists the whole set held after the change, not just the names on the line.
    return Answer::done(player->name + " holds " + joined(player->privileges));
}

// Writes only into loaded map and does not load it; `emerge` is the verb that does.
Answer setnode(VerbContext& context, const Args& args) {
    const platform::Position& pos = args.position(0);
    const std::string name = platform::resolve_alias(args.text(1));
    // "ignore" is refused by name, whether or not it has a definition, and gets the same answer as
    // an unknown node.
    if (name == "ignore" || !platform::lookup_node_def(name)) return Answer::refused("no node is named " + name);
    // The verb table limits PARAM2 to 0 to 255, which is what lets it be narrowed to a byte below.
    const int param2 = args.given(2) ? static_cast<int>(args.whole(2)) : 0;
    const auto node = engine::world_node_pos(pos);
    // The position is tested before it is dereferenced; no position and an unloaded one get the
    // same kind of answer.
    if (!node || !context.server.map().is_loaded(*node)) return Answer::refused(engine::not_loaded_reason(pos));
    platform::write_node(pos, platform::NodeRecord{name, 0, static_cast<std::uint8_t>(param2)});
    return Answer::done();
}

// The loaded check uses the node that holds the point, while the entity is made at the point
// itself.
Answer spawn(VerbContext& context, const Args& args) {
    const platform::Position& pos = args.position(0);
    const std::string& name = args.text(1);
    // The dropped item entity is refused as if it were unknown, so this verb cannot make one.
    if (name == platform::dropped_item_entity_name() || !platform::lookup_entity_type(name))
        return Answer::refused("no entity type is named " + name);
    const auto node = engine::world_node_pos(platform::node_position_of(pos));
    if (!node || !context.server.map().is_loaded(*node)) return Answer::refused(engine::not_loaded_reason(pos));
    const platform::ObjectHandle object = platform::spawn_entity(pos, name);
    if (!object) return Answer::refused(name + " could not be made there");
    return Answer::done("spawned " + name + " as object " + std::to_string(object.id));
}

// The size of the box is worked out and limited before anything is loaded, so a box that is too
// large loads nothing.
Answer emerge(VerbContext& context, const Args& args) {
    const platform::Position& a = args.position(0);
    const platform::Position& b = args.position(1);
    // The corners may come in either order. Shifting by 4 divides by 16 rounding down, below zero
    // too: from -1 to 16 the block indices run from -1 to 1, which is 3 blocks. The result is 64
    // bits wide so that the product of the three counts is not taken in int.
    const auto blocks_along = [](double u, double v) {
        const int lo = static_cast<int>(std::min(u, v)), hi = static_cast<int>(std::max(u, v));
        return std::int64_t{(hi >> 4) - (lo >> 4) + 1};
    };
    const std::int64_t blocks = blocks_along(a.x, b.x) * blocks_along(a.y, b.y) * blocks_along(a.z, b.z);
    if (blocks > engine::max_emerge_blocks)
        return Answer::refused("the box spans " + std::to_string(blocks) + " blocks; at most " +
                               std::to_string(engine::max_emerge_blocks) + " load at once");
    const engine::EmergeResult result = engine::emerge_area(context.server, a, b);
    if (result.refused) return Answer::refused(*result.refused);
    // Unreadable blocks do not refuse the line: the answer is still done, but it names their block
    // coordinates, not node coordinates.
    if (result.unreadable.empty()) return Answer::done();
    std::string blocks_text;
    for (const engine::BlockPos& bp : result.unreadable)
        blocks_text += " (" + std::to_string(bp.x) + "," + std::to_string(bp.y) + "," + std::to_string(bp.z) + ")";
    return Answer::done(std::to_string(result.unreadable.size()) +
                        " stored blocks cannot be read and stay unloaded:" + blocks_text);
}

Answer save(VerbContext& context, const Args&) {
    if (!context.server.save()) return Answer::refused("the world could not be saved; the stored world is as it was");
    return Answer::done();
}

// The flag is set before the result of saving is looked at, so a failed save still marks the
// server as shut down.
Answer shutdown(VerbContext& context, const Args&) {
    const bool saved = context.server.shutdown();
    context.shutdown_done = true;
    if (!saved) return Answer::refused("the server shut down, but the world could not be saved");
    return Answer::done();
}

// The table is built once, on the first call. Handlers fetch arguments by index, so the order and
// kinds of the parameters here must match what each handler reads. A trailing `true` makes a
// parameter optional, and its handler has to ask given() before reading it.
const std::vector<Verb<Handler>>& operator_verbs() {
    static const std::vector<Verb<Handler>> table = {
        {"step", "step SECONDS", {{Kind::real, "SECONDS", 0, max_step_seconds}}, step},
        {"time", "time [T]", {{Kind::real, "T", 0, 1, true}}, time},
        {"give", "give NAME ITEMSTRING", {{Kind::word, "NAME"}, {Kind::rest, "ITEMSTRING"}}, give},
        {"grant",
         "grant NAME PRIV,PRIV...",
         {{Kind::word, "NAME"}, {Kind::privileges, "PRIV"}},
         change_privileges<true>},
        {"revoke",
         "revoke NAME PRIV,PRIV...",
         {{Kind::word, "NAME"}, {Kind::privileges, "PRIV"}},
         change_privileges<false>},
        {"setnode",
         "setnode X Y Z NAME [PARAM2]",
         {{Kind::node_position, "X Y Z"}, {Kind::word, "NAME"}, {Kind::whole, "PARAM2", 0, 255, true}},
         setnode},
        {"spawn", "spawn X Y Z ENTITY", {{Kind::point, "X Y Z"}, {Kind::word, "ENTITY"}}, spawn},
        {"emerge", "emerge X Y Z X Y Z", {{Kind::node_position, "X Y Z"}, {Kind::node_position, "X Y Z"}}, emerge},
        {"save", "save", {}, save},
        {"shutdown", "shutdown", {}, shutdown},
    };
    return table;
}

}  // namespace

// No answer means the first word is not an operator verb, which leaves the line to the caller; a
// known verb with bad arguments is a refusal instead. The line must hold at least one word, since
// words[0] is read unchecked.
std::optional<Answer> run_operator_verb(VerbContext& context, const Words& words) {
    const auto* verb = find_verb(operator_verbs(), words[0]);
    if (!verb) return std::nullopt;
    const auto args = read_verb_args(*verb, words, 1);
    if (!args) return Answer::refused(args.error());
    return verb->handler(context, *args);
}

}  // namespace console
