// The reference verbs: the chat commands the game registered, and everything the engine keeps
// of one object. They change nothing.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/verb_table.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace console {

namespace {

using Handler = Answer (*)(VerbContext&, const Args&);

// The text is escaped before the quotes go on, so the outer quotes are not escaped themselves.
std::string quoted(const std::string& text) { return "\"" + c_escaped(text) + "\""; }

// Each name after the first gets a comma in front: a set of a and b gives "a,b", and an empty set
// gives empty text.
std::string joined(const platform::PrivilegeSet& privileges) {
    std::string out;
    for (const auto& name : privileges) out += (out.empty() ? "" : ",") + name;
    return out;
}

// Parameters and descriptions go in quotes since they may hold blanks; the name stands bare, so it
// is escaped in the unquoted form instead.
Answer commands(VerbContext& context, const Args&) {
    std::vector<std::string> lines;
    for (const auto& [name, def] : context.server.registry().chat_commands())
        lines.push_back("command " + c_escaped(name, Escapes::unquoted) + " params=" + quoted(def.params) +
                        " privileges=" + joined(def.privileges) + " description=" + quoted(def.description));
    return Answer::listing(std::move(lines));
}

// Online players are looked up before entities, the order `object` uses too. A handle that is
// neither gives empty text.
std::string kind_of(engine::Server& server, platform::ObjectHandle handle) {
    if (const engine::PlayerRecord* player = server.objects().online_player(handle)) return "player " + player->name;
    if (const engine::EntityRecord* entity = server.objects().entity(handle)) return entity->instance.name;
    return {};
}

// The names are joined first and escaped together, so an object without textures still yields the
// escaped form of empty text.
std::string textures_text(const platform::EntityProperties& properties) {
    std::string out;
    for (const auto& texture : properties.textures) out += (out.empty() ? "" : ",") + texture.name;
    return c_escaped(out);
}

// The parent, bone, offset and rotation are written only for an attached object; otherwise the
// line is just "attached none".
std::string attachment_text(const engine::Attachment& attachment) {
    if (!attachment.attached()) return "attached none";
    return "attached " + std::to_string(attachment.parent.id) + " bone=" + c_escaped(attachment.bone) +
           " offset=" + position_text(attachment.offset) + " rotation=" + position_text(attachment.rotation);
}

// Every online player and live entity riding on the object, in handle order.
std::vector<std::string> rider_lines(engine::Server& server, platform::ObjectHandle handle) {
    engine::Objects& objects = server.objects();
    // Only handles are gathered here; `kind_of` looks each one up again once the order is settled.
    std::vector<platform::ObjectHandle> riders;
    for (const engine::PlayerRecord* player : objects.online_players())
        if (player->attachment.parent == handle) riders.push_back(player->handle);
    for (const platform::ObjectHandle entity : objects.all_entities()) {
        const engine::EntityRecord* record = objects.entity(entity);
        // A listed handle may have no record, so the pointer is tested before its attachment is
        // read.
        if (record && record->attachment.parent == handle) riders.push_back(entity);
    }
    // Players and entities were gathered in two runs, so one sort by id merges them: player 7 with
    // entities 3 and 9 comes out as 3, 7, 9.
    std::sort(riders.begin(), riders.end(), [](auto a, auto b) { return a.id < b.id; });
    std::vector<std::string> lines;
    for (const platform::ObjectHandle rider : riders)
        lines.push_back("rider " + std::to_string(rider.id) + " " + kind_of(server, rider));
    return lines;
}

// The lines both kinds of object share, after the first: how it is drawn and where it rides.
void shared_lines(std::vector<std::string>& lines, const platform::EntityProperties& properties,
                  const engine::Attachment& attachment) {
    // The lines are appended, so the place of the call in `object` fixes where they stand in the
    // answer.
    lines.push_back("visual=" + c_escaped(properties.visual.text()) + " mesh=" + c_escaped(properties.mesh) +
                    " textures=" + textures_text(properties) + " size=" + position_text(properties.visual_size));
    lines.push_back(attachment_text(attachment));
}

Answer object(VerbContext& context, const Args& args) {
    engine::Server& server = context.server;
    // The table admits only 1 to the largest 32-bit unsigned value for ID, so this narrowing loses
    // nothing, and 0 is refused before the handler runs.
    const platform::ObjectHandle handle{static_cast<std::uint32_t>(args.whole(0))};
    std::vector<std::string> lines;
    if (const engine::PlayerRecord* player = server.objects().online_player(handle)) {
        lines.push_back("object " + std::to_string(handle.id) + " player " + player->name + " " +
                        position_text(player->position));
        lines.push_back("motion velocity=" + position_text(player->velocity) + " yaw=" + real_text(player->look.yaw));
        lines.push_back("hp " + std::to_string(player->hp));
        shared_lines(lines, player->properties, player->attachment);
    } else if (engine::EntityRecord* entity = server.objects().entity(handle)) {
        lines.push_back("object " + std::to_string(handle.id) + " " + entity->instance.name + " " +
                        position_text(entity->position));
        lines.push_back("motion velocity=" + position_text(entity->velocity) +
                        " acceleration=" + position_text(entity->acceleration) + " yaw=" + real_text(entity->yaw));
        lines.push_back("hp " + std::to_string(entity->hp));
        shared_lines(lines, entity->properties, entity->attachment);
        std::string saved;
        const platform::EntityType* type = server.objects().entity_type(entity->instance.name);
        // The type may be missing or have no callback; `saved` then stays empty and the "saved"
        // line is written all the same.
        if (type && type->get_saved_text) {
            // The call goes through a local copy, so it does not depend on `type` staying valid
            // while the callback runs.
            const auto get_saved_text = type->get_saved_text;
            // The result is stored by reference from inside the lambda. If the callback ends
            // without returning a text, `saved` keeps its empty value. Everything else taken from
            // the record is in `lines` already.
            server.guarded(("get_saved_text of " + entity->instance.name).c_str(),
                           [&] { saved = get_saved_text(entity->instance); });
        }
        lines.push_back("saved " + c_escaped(saved));
    } else {
        return Answer::refused("there is no object " + std::to_string(handle.id));
    }
    // Riders come last for both kinds of object and are found by handle, not through the record
    // pointers used above.
    for (auto& line : rider_lines(server, handle)) lines.push_back(std::move(line));
    return Answer::listing(std::move(lines));
}

// The table is built on the first call and never changed, so the verb pointer that `find_verb`
// returns into it stays valid.
const std::vector<Verb<Handler>>& reference_verbs() {
    static const std::vector<Verb<Handler>> table = {
        {"commands", "commands", {}, commands},
        {"object", "object ID", {{Kind::whole, "ID", 1, std::numeric_limits<std::uint32_t>::max()}}, object},
    };
    return table;
}

}  // namespace

// An empty optional means the first word is no verb of this table, while wrong arguments give a
// refusal, so a caller can tell the two apart. The line must have at least one word, as `words[0]`
// is read unchecked.
std::optional<Answer> run_reference_verb(VerbContext& context, const Words& words) {
    const auto* verb = find_verb(reference_verbs(), words[0]);
    if (!verb) return std::nullopt;
    const auto args = read_verb_args(*verb, words, 1);
    if (!args) return Answer::refused(args.error());
    return verb->handler(context, *args);
}

}  // namespace console
