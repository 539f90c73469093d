// join NAME, leave NAME and NAME VERB ...: the lines that act as a simulated player, through the
// player actions.
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"

namespace console {

namespace {

namespace actions = engine::actions;

using Handler = Answer (*)(engine::Server&, std::string_view name, const Words&);

// Words from index 2 on are the verb's arguments.
constexpr std::size_t first_argument = 2;

std::size_t argument_count(const Words& words) { return words.size() - first_argument; }

Answer say(engine::Server& server, std::string_view name, const Words& words) {
    const std::string_view text = words.rest(first_argument);
    if (text.empty()) return wrong_arguments("NAME say TEXT");
    return Answer::of(actions::chat(server, name, text));
}

Answer at(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 3) return wrong_arguments("NAME at X Y Z");
    const auto feet = parse_point(words, first_argument);
    if (!feet) return Answer::refused(feet.error());
    return Answer::of(actions::move_to(server, name, *feet));
}

Answer look(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 3) return wrong_arguments("NAME look X Y Z");
    const auto point = parse_point(words, first_argument);
    if (!point) return Answer::refused(point.error());
    return Answer::of(actions::look_at(server, name, *point));
}

Answer keys(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 1) return wrong_arguments("NAME keys KEY,KEY... or NAME keys none");
    const auto held = parse_control_keys(words[first_argument]);
    if (!held) return Answer::refused(held.error());
    return Answer::of(actions::set_keys(server, name, *held));
}

Answer wield(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 1) return wrong_arguments("NAME wield SLOT");
    const auto slot = parse_whole(words[first_argument], "SLOT", 1, engine::hotbar_size);
    if (!slot) return Answer::refused(slot.error());
    return Answer::of(actions::wield(server, name, static_cast<int>(*slot)));
}

Answer dig(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 3) return wrong_arguments("NAME dig X Y Z");
    const auto pos = parse_node_position(words, first_argument);
    if (!pos) return Answer::refused(pos.error());
    return Answer::of(actions::dig(server, name, *pos));
}

Answer punch(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 3) return wrong_arguments("NAME punch X Y Z");
    const auto pos = parse_node_position(words, first_argument);
    if (!pos) return Answer::refused(pos.error());
    return Answer::of(actions::punch(server, name, *pos));
}

Answer place(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 4) return wrong_arguments("NAME place X Y Z FACE");
    const auto under = parse_node_position(words, first_argument);
    if (!under) return Answer::refused(under.error());
    const auto face = parse_face(words[first_argument + 3]);
    if (!face) return Answer::refused(face.error());
    return Answer::of(actions::place(server, name, *under, *face));
}

Parsed<std::int64_t> object_id_of(engine::Server& server, std::string_view actor, std::string_view word);

Answer use(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) == 0) return Answer::of(actions::use(server, name));
    if (argument_count(words) == 1) {
        const auto id = object_id_of(server, name, words[first_argument]);
        if (!id) return Answer::refused(id.error());
        return Answer::of(actions::use_at_object(server, name, static_cast<std::uint32_t>(*id)));
    }
    if (argument_count(words) != 4) return wrong_arguments("NAME use X Y Z FACE or NAME use");
    const auto under = parse_node_position(words, first_argument);
    if (!under) return Answer::refused(under.error());
    const auto face = parse_face(words[first_argument + 3]);
    if (!face) return Answer::refused(face.error());
    return Answer::of(actions::use(server, name, *under, *face));
}

// How far `nearest:TYPE` looks around the acting player.
constexpr double nearest_reach = 32;

// An object named by its id, by an online player's name, or as `nearest:TYPE`: the entity of
// that type nearest to the acting player, within 32 nodes.
Parsed<std::int64_t> object_id_of(engine::Server& server, std::string_view actor, std::string_view word) {
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word.front())) || word.front() == '-'))
        return parse_whole(word, "OBJECT-ID", 1, std::numeric_limits<std::uint32_t>::max());
    engine::Objects& objects = server.objects();
    constexpr std::string_view nearest = "nearest:";
    if (word.substr(0, nearest.size()) != nearest) {
        const engine::PlayerRecord* player = objects.player_by_name(word);
        if (!player || !player->online) return Parsed<std::int64_t>::failure("no player named " + std::string(word) + " is online");
        return static_cast<std::int64_t>(player->handle.id);
    }
    const std::string_view type = word.substr(nearest.size());
    const engine::PlayerRecord* me = objects.player_by_name(actor);
    if (!me || !me->online) return Parsed<std::int64_t>::failure(std::string(actor) + " is not online");
    std::int64_t best = 0;
    double best_distance = nearest_reach * nearest_reach;
    for (const platform::ObjectHandle handle : objects.in_radius(me->position, nearest_reach)) {
        const engine::EntityRecord* entity = objects.entity(handle);
        if (!entity || entity->instance.name != type) continue;
        const platform::Position d = entity->position - me->position;
        const double distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!best || distance < best_distance) {
            best = handle.id;
            best_distance = distance;
        }
    }
    if (!best) return Parsed<std::int64_t>::failure("no " + std::string(type) + " is within 32 nodes of " + std::string(actor));
    return best;
}

Answer click(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 1) return wrong_arguments("NAME click OBJECT");
    const auto id = object_id_of(server, name, words[first_argument]);
    if (!id) return Answer::refused(id.error());
    return Answer::of(actions::click(server, name, static_cast<std::uint32_t>(*id)));
}

Answer hit(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 1) return wrong_arguments("NAME hit OBJECT");
    const auto id = object_id_of(server, name, words[first_argument]);
    if (!id) return Answer::refused(id.error());
    return Answer::of(actions::hit(server, name, static_cast<std::uint32_t>(*id)));
}

Answer form(engine::Server& server, std::string_view name, const Words& words) {
    const auto fields = parse_form_fields(words.rest(first_argument));
    if (!fields) return Answer::refused(fields.error());
    return Answer::of(actions::submit_form(server, name, *fields));
}

Answer close(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 0) return wrong_arguments("NAME close");
    return Answer::of(actions::close_form(server, name));
}

Answer respawn(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 0) return wrong_arguments("NAME respawn");
    return Answer::of(actions::respawn(server, name));
}

Answer inventory(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 0) return wrong_arguments("NAME inventory");
    return Answer::of(actions::open_inventory(server, name));
}

Parsed<std::int64_t> count_of(std::string_view word) {
    return parse_whole(word, "COUNT", 1, std::numeric_limits<int>::max());
}

Answer move(engine::Server& server, std::string_view name, const Words& words) {
    const std::size_t n = argument_count(words);
    if (n != 2 && n != 3) return wrong_arguments("NAME move FROM TO [COUNT]");
    const auto from = parse_slot_ref(words[first_argument]);
    if (!from) return Answer::refused(from.error());
    const auto to = parse_slot_ref(words[first_argument + 1]);
    if (!to) return Answer::refused(to.error());
    std::optional<int> count;
    if (n == 3) {
        const auto c = count_of(words[first_argument + 2]);
        if (!c) return Answer::refused(c.error());
        count = static_cast<int>(*c);
    }
    return Answer::of(actions::move_items(server, name, *from, *to, count));
}

Answer grid(engine::Server& server, std::string_view name, const Words& words) {
    if (argument_count(words) != 1) return wrong_arguments("NAME grid ROW/ROW/ROW");
    const auto rows = parse_grid(words[first_argument]);
    if (!rows) return Answer::refused(rows.error());
    return Answer::of(actions::fill_grid(server, name, *rows));
}

Answer craft(engine::Server& server, std::string_view name, const Words& words) {
    const std::size_t n = argument_count(words);
    if (n > 1) return wrong_arguments("NAME craft [COUNT]");
    int count = 1;
    if (n == 1) {
        const auto c = count_of(words[first_argument]);
        if (!c) return Answer::refused(c.error());
        count = static_cast<int>(*c);
    }
    return Answer::of(actions::craft(server, name, count));
}

struct PlayerVerb {
    std::string_view word;
    Handler handler;
};

constexpr PlayerVerb player_verbs[] = {
    {"say", say},         {"at", at},       {"look", look},   {"keys", keys},         {"wield", wield},
    {"dig", dig},         {"punch", punch}, {"place", place}, {"use", use},           {"click", click},
    {"hit", hit},         {"form", form},   {"close", close}, {"respawn", respawn},   {"inventory", inventory},
    {"move", move},       {"grid", grid},   {"craft", craft},
};

} // namespace

std::optional<Answer> run_player_verb(VerbContext& context, const Words& words) {
    if (words[0] == "join" || words[0] == "leave") {
        const bool joining = words[0] == "join";
        if (words.size() != 2) return wrong_arguments(joining ? "join NAME" : "leave NAME");
        return Answer::of(joining ? actions::join(context.server, words[1]) : actions::leave(context.server, words[1]));
    }
    if (words.size() < 2) return std::nullopt;
    for (const PlayerVerb& verb : player_verbs) {
        if (verb.word == words[1]) return verb.handler(context.server, words[0], words);
    }
    return std::nullopt;
}

} // namespace console
