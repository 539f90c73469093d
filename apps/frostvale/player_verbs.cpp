// join NAME, leave NAME and NAME VERB ...: the lines that act as a simulated player, through the
// player actions.
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/verb_table.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"

namespace console {

namespace {

namespace actions = engine::actions;

using Handler = Answer (*)(engine::Server&, std::string_view name, const Args&);

// Counts are parsed as numbers and then cast to int, so this limit keeps the cast in range.
constexpr double max_count = std::numeric_limits<int>::max();
// The same for object ids, which are cast to 32 unsigned bits before they reach an action.
constexpr double max_object_id = std::numeric_limits<std::uint32_t>::max();

// Hands the parsed argument to a player action and lets Answer::of turn the result into the
// answer; the handlers below follow the same pattern and add only what their arguments need.
Answer say(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::chat(server, name, args.text(0)));
}

Answer at(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::move_to(server, name, args.position(0)));
}

Answer look(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::look_at(server, name, args.position(0)));
}

Answer keys(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::set_keys(server, name, args.get<platform::ControlState>(0)));
}

// SLOT counts from 1, as the table's range says, and is passed on without shifting it to 0.
Answer wield(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::wield(server, name, static_cast<int>(args.whole(0))));
}

Answer dig(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::dig(server, name, args.position(0)));
}

Answer punch(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::punch(server, name, args.position(0)));
}

// The second position comes from the FACE word, which the argument reader has already turned into
// a position.
Answer place(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::place(server, name, args.position(0), args.position(1)));
}

// How far `nearest:TYPE` looks around the acting player.
constexpr double nearest_reach = 32;

// An object named by its id, by an online player's name, or as `nearest:TYPE`: the entity of
// that type nearest to the acting player, within 32 nodes.
Parsed<std::int64_t> object_id_of(engine::Server& server, std::string_view actor, std::string_view word) {
    // A leading digit or '-' makes the word an id, so "-5" is answered as a bad OBJECT-ID, not as
    // a missing player, and a name that starts with a digit is not looked up. The cast is needed
    // because isdigit is undefined for negative char values.
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word.front())) || word.front() == '-'))
        return parse_whole(word, "OBJECT-ID", 1, max_object_id);
    engine::Objects& objects = server.objects();
    constexpr std::string_view nearest = "nearest:";
    // substr stops at the end of a shorter word, so an empty or short word simply fails to match
    // and is tried as a player name.
    if (word.substr(0, nearest.size()) != nearest) {
        const engine::PlayerRecord* player = objects.player_by_name(word);
        // A record can exist for a player who is not online, so finding one is not enough.
        if (!player || !player->online)
            return Parsed<std::int64_t>::failure("no player named " + std::string(word) + " is online");
        return static_cast<std::int64_t>(player->handle.id);
    }
    const std::string_view type = word.substr(nearest.size());
    // The search is centred on the acting player, who must therefore be online as well.
    const engine::PlayerRecord* me = objects.player_by_name(actor);
    if (!me || !me->online) return Parsed<std::int64_t>::failure(std::string(actor) + " is not online");
    // Zero stands for "none found yet"; it cannot be mistaken for a typed id, as those start at 1.
    std::int64_t best = 0;
    // Distances are compared squared, which avoids a square root: the limit of 32 becomes 1024,
    // and an entity offset by (3, 4, 0) counts as 25.
    double best_distance = nearest_reach * nearest_reach;
    for (const platform::ObjectHandle handle : objects.in_radius(me->position, nearest_reach)) {
        const engine::EntityRecord* entity = objects.entity(handle);
        // The radius search can return handles without an entity record; these are skipped along
        // with entities of another type.
        if (!entity || entity->instance.name != type) continue;
        const platform::Position d = entity->position - me->position;
        const double distance = d.x * d.x + d.y * d.y + d.z * d.z;
        // The first match is taken whatever its distance, so one exactly 32 nodes away, at 1024,
        // still counts. Later ones must be strictly nearer, so the earlier of two equally near
        // entities is kept.
        if (!best || distance < best_distance) {
            best = handle.id;
            best_distance = distance;
        }
    }
    if (!best)
        return Parsed<std::int64_t>::failure("no " + std::string(type) + " is within 32 nodes of " +
                                             std::string(actor));
    return best;
}

// Serves three forms: an object, no argument, or a node position with a face. The object form is
// asked about first, because argument 0 is then a word and not a position.
Answer use(engine::Server& server, std::string_view name, const Args& args) {
    if (args.other_form()) {
        const auto id = object_id_of(server, name, args.text(0));
        if (!id) return Answer::refused(id.error());
        // The id fits the cast: a typed one is capped by max_object_id and the others come from
        // object handles.
        return Answer::of(actions::use_at_object(server, name, static_cast<std::uint32_t>(*id)));
    }
    if (!args.given(0)) return Answer::of(actions::use(server, name));
    return Answer::of(actions::use(server, name, args.position(0), args.position(1)));
}

// The object is resolved before the action, so a word that names nothing is refused with the
// reason from object_id_of and no click happens.
Answer click(engine::Server& server, std::string_view name, const Args& args) {
    const auto id = object_id_of(server, name, args.text(0));
    if (!id) return Answer::refused(id.error());
    return Answer::of(actions::click(server, name, static_cast<std::uint32_t>(*id)));
}

// Takes the same object words as click, so `hit nearest:TYPE` picks its target when the line runs.
Answer hit(engine::Server& server, std::string_view name, const Args& args) {
    const auto id = object_id_of(server, name, args.text(0));
    if (!id) return Answer::refused(id.error());
    return Answer::of(actions::hit(server, name, static_cast<std::uint32_t>(*id)));
}

Answer form(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::submit_form(server, name, args.get<platform::FormFields>(0)));
}

Answer close(engine::Server& server, std::string_view name, const Args&) {
    return Answer::of(actions::close_form(server, name));
}

Answer respawn(engine::Server& server, std::string_view name, const Args&) {
    return Answer::of(actions::respawn(server, name));
}

Answer inventory(engine::Server& server, std::string_view name, const Args&) {
    return Answer::of(actions::open_inventory(server, name));
}

Answer move(engine::Server& server, std::string_view name, const Args& args) {
    // Without COUNT the optional stays empty, which leaves the amount to move_items instead of
    // making one up here.
    std::optional<int> count;
    if (args.given(2)) count = static_cast<int>(args.whole(2));
    return Answer::of(actions::move_items(server, name, args.get<engine::InventorySlotRef>(0),
                                          args.get<engine::InventorySlotRef>(1), count));
}

Answer grid(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::fill_grid(server, name, args.get<Grid>(0)));
}

// Without COUNT one craft is asked for.
Answer craft(engine::Server& server, std::string_view name, const Args& args) {
    return Answer::of(actions::craft(server, name, args.given(0) ? static_cast<int>(args.whole(0)) : 1));
}

// Built once, on the first call; the Params above the table only supply values for that. Each row
// must agree with the indexes its handler reads. The extra list at the end of `use` is its second
// form, the one other_form() reports. `craft` copies the fields of count in order to add the
// optional mark.
const std::vector<Verb<Handler>>& player_verbs() {
    const Param position{Kind::node_position, "X Y Z"};
    const Param face{Kind::face, "FACE"};
    const Param count{Kind::whole, "COUNT", 1, max_count};
    static const std::vector<Verb<Handler>> table = {
        {"say", "NAME say TEXT", {{Kind::text, "TEXT"}}, say},
        {"at", "NAME at X Y Z", {{Kind::point, "X Y Z"}}, at},
        {"look", "NAME look X Y Z", {{Kind::point, "X Y Z"}}, look},
        {"keys", "NAME keys KEY,KEY... or NAME keys none", {{Kind::keys, "KEYS"}}, keys},
        {"wield", "NAME wield SLOT", {{Kind::whole, "SLOT", 1, engine::hotbar_size}}, wield},
        {"dig", "NAME dig X Y Z", {position}, dig},
        {"punch", "NAME punch X Y Z", {position}, punch},
        {"place", "NAME place X Y Z FACE", {position, face}, place},
        {"use",
         "NAME use X Y Z FACE or NAME use",
         {{Kind::node_position, "X Y Z", -unbounded, unbounded, true},
          {Kind::face, "FACE", -unbounded, unbounded, true}},
         use,
         {{Kind::word, "OBJECT"}}},
        {"click", "NAME click OBJECT", {{Kind::word, "OBJECT"}}, click},
        {"hit", "NAME hit OBJECT", {{Kind::word, "OBJECT"}}, hit},
        {"form", "NAME form FIELD=VALUE ...", {{Kind::form_fields, "FIELD=VALUE"}}, form},
        {"close", "NAME close", {}, close},
        {"respawn", "NAME respawn", {}, respawn},
        {"inventory", "NAME inventory", {}, inventory},
        {"move",
         "NAME move FROM TO [COUNT]",
         {{Kind::slot, "FROM"}, {Kind::slot, "TO"}, {Kind::whole, "COUNT", 1, max_count, true}},
         move},
        {"grid", "NAME grid ROW/ROW/ROW", {{Kind::grid, "ROW/ROW/ROW"}}, grid},
        {"craft", "NAME craft [COUNT]", {{count.kind, count.name, count.min, count.max, true}}, craft},
    };
    return table;
}

// join NAME and leave NAME: the first word is the verb.
using SessionHandler = Answer (*)(engine::Server&, const Args&);

// These handlers get no acting name, because the player is an ordinary argument after the verb.
const std::vector<Verb<SessionHandler>>& session_verbs() {
    static const std::vector<Verb<SessionHandler>> table = {
        {"join",
         "join NAME",
         {{Kind::word, "NAME"}},
         [](engine::Server& server, const Args& args) { return Answer::of(actions::join(server, args.text(0))); }},
        {"leave",
         "leave NAME",
         {{Kind::word, "NAME"}},
         [](engine::Server& server, const Args& args) { return Answer::of(actions::leave(server, args.text(0))); }},
    };
    return table;
}

}  // namespace

// Session verbs are tried first, so a line that starts with "join" or "leave" is never read as a
// player of that name: "leave say hi" goes to leave. No answer means that neither table knows the
// line.
std::optional<Answer> run_player_verb(VerbContext& context, const Words& words) {
    if (const auto* verb = find_verb(session_verbs(), words[0])) {
        const auto args = read_verb_args(*verb, words, 1);
        if (!args) return Answer::refused(args.error());
        return verb->handler(context.server, *args);
    }
    // Also guards words[1] below: a single word that is not a session verb cannot be a player
    // line.
    if (words.size() < 2) return std::nullopt;
    const auto* verb = find_verb(player_verbs(), words[1]);
    if (!verb) return std::nullopt;
    // Arguments start at word 2, after the player's name and the verb.
    const auto args = read_verb_args(*verb, words, 2);
    if (!args) return Answer::refused(args.error());
    return verb->handler(context.server, words[0], *args);
}

}  // namespace console
