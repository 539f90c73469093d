// The inspection verbs: what a node, an inventory, a player, a screen, the objects near a
// point, a box, the light, a definition or a craft query show. They change nothing.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/frostvale/argument_parsing.hpp"
#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/event_lines.hpp"
#include "apps/frostvale/stored_world.hpp"
#include "apps/frostvale/verb_table.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/core/server.hpp"
#include "engine/map/node_search.hpp"
#include "engine/objects/player_record.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"

namespace console {

namespace {

using Handler = Answer (*)(VerbContext&, const Args&);

// The 3x3 grid of a normal craft query, stored row after row.
constexpr int craft_grid_cells = 9;

// Adds a line for each stack that is not empty. Slots are numbered from 1 and keep their own
// number across gaps: with only the second of three slots filled, the single line says 2.
void list_lines(std::vector<std::string>& out, const std::string& list,
                const std::vector<platform::StackValue>& stacks) {
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        if (!stacks[i].empty())
            out.push_back("list " + list + " " + std::to_string(i + 1) + " " + stack_text(stacks[i]));
    }
}

// Prints the node line first, then its metadata fields, then its inventory lists. The node line is
// there even without metadata, so this verb does not answer "none".
Answer node(VerbContext& context, const Args& args) {
    const platform::Position* pos = &args.position(0);
    // Comes before the read so that a node held only in the stored world can be shown. The box has
    // the same position at both corners, as one node is wanted.
    load_stored_blocks(context.server, *pos, *pos);
    const platform::NodeRecord record = platform::read_node(*pos);
    std::vector<std::string> lines{"node " + position_text(*pos) + " " + record.name + " " +
                                   std::to_string(record.param1) + " " + std::to_string(record.param2)};
    const platform::NodeMetaSnapshot meta = platform::export_meta(platform::node_meta(*pos));
    // Values are escaped as C strings, so a line break inside a field does not split the output
    // line.
    for (const auto& [key, value] : meta.fields) lines.push_back("meta " + key + "=" + c_escaped(value));
    for (const auto& [list, stacks] : meta.lists) list_lines(lines, list, stacks);
    return Answer::listing(std::move(lines));
}

// The player online or known this run, else as stored; nothing for a player never stored.
const engine::PlayerRecord* inspected_player(VerbContext& context, std::string_view name,
                                             std::optional<engine::PlayerRecord>& stored) {
    // The live record is preferred, because the stored one may be older than what the player has
    // now.
    if (const engine::PlayerRecord* known = known_player(context.server, name)) return known;
    stored = stored_player(context.server, name);
    // The pointer leads into the caller's `stored`, so it is valid only as long as that variable
    // lives.
    return stored ? &*stored : nullptr;
}

// For the verbs that also look in the stored world; looks and screen use unknown_player, since
// they ask only for known players.
Answer never_seen(std::string_view name) {
    return Answer::refused("player " + std::string(name) + " is neither online nor stored in this world");
}

Answer inv(VerbContext& context, const Args& args) {
    // Declared here and not inside the lookup because `player` may point into it until the answer
    // is built.
    std::optional<engine::PlayerRecord> stored;
    const engine::PlayerRecord* player = inspected_player(context, args.text(0), stored);
    if (!player) return never_seen(args.text(0));
    std::vector<std::string> lines;
    // With LIST given, a list the player does not have is refused, while an existing list with
    // nothing in it answers "none". Without LIST, all lists are shown one after another.
    if (args.given(1)) {
        const auto found = player->inventory.find(args.text(1));
        if (found == player->inventory.end())
            return Answer::refused("player " + player->name + " has no list " + args.text(1));
        list_lines(lines, found->first, found->second);
    } else {
        for (const auto& [list, stacks] : player->inventory) list_lines(lines, list, stacks);
    }
    return Answer::listing(std::move(lines));
}

// Works for stored players too, in the same way as inv, and answers with exactly one line.
Answer player(VerbContext& context, const Args& args) {
    std::optional<engine::PlayerRecord> stored;
    const engine::PlayerRecord* p = inspected_player(context, args.text(0), stored);
    if (!p) return never_seen(args.text(0));
    return Answer::listing({"player " + p->name + " pos=" + position_text(p->position) +
                            " hp=" + std::to_string(p->hp) + " breath=" + std::to_string(p->breath) +
                            " wield=" + std::to_string(p->wield_index)});
}

// Reads only the record of a known player; a player who is merely stored is refused.
Answer looks(VerbContext& context, const Args& args) {
    const engine::PlayerRecord* p = known_player(context.server, args.text(0));
    if (!p) return unknown_player(args.text(0));
    std::string textures;
    // Texture names are joined with commas first and escaped as one text afterwards.
    for (const auto& texture : p->properties.textures) textures += (textures.empty() ? "" : ",") + texture.name;
    const auto& anim = p->animation;
    return Answer::listing({"looks " + p->name + " visual=" + std::string(p->properties.visual.text()) +
                            " mesh=" + c_escaped(p->properties.mesh) + " textures=" + c_escaped(textures) +
                            " frames=" + std::to_string(anim.frames.x) + "-" + std::to_string(anim.frames.y) +
                            " speed=" + real_text(anim.speed)});
}

// Shows what the player's client view holds: the open form if there is one, then the inventory
// page, then one line for each HUD element with its id.
Answer screen(VerbContext& context, const Args& args) {
    const engine::PlayerRecord* p = known_player(context.server, args.text(0));
    if (!p) return unknown_player(args.text(0));
    const engine::ClientView& view = p->view;
    std::vector<std::string> lines;
    // The inventory page open as the form is named alone: its text is the invpage line.
    if (view.form && view.form->name.empty() && !view.form->node_pos) lines.push_back("form invpage");
    else if (view.form) lines.push_back("form " + shown_form_name(*view.form) + " " + c_escaped(view.form->text));
    // Printed whether or not a form is open, so the answer has at least this line.
    lines.push_back("invpage " + c_escaped(view.inventory_form));
    for (const auto& [id, hud] : view.hud) {
        lines.push_back("hud " + std::to_string(id) + " " + std::string(hud.kind.text()) + " name=" +
                        c_escaped(hud.name) + " text=" + c_escaped(hud.text) + " number=" + c_escaped(hud.number));
    }
    return Answer::listing(std::move(lines));
}

// Lists players by player name and entities by entity name, in the order the radius search returns
// them.
Answer objects(VerbContext&, const Args& args) {
    std::vector<std::string> lines;
    for (const platform::ObjectHandle object : platform::objects_in_radius(args.position(0), args.real(1))) {
        std::string kind;
        if (platform::object_is_player(object)) {
            kind = "player " + platform::object_player_name(object);
        } else if (const platform::EntityInstance* entity = platform::entity_record(object)) {
            kind = entity->name;
        } else {
            // An object that is neither a player nor has an entity record has no name to show and
            // is left out.
            continue;
        }
        lines.push_back("object " + std::to_string(object.id) + " " + kind + " " +
                        position_text(platform::object_position(object)));
    }
    return Answer::listing(std::move(lines));
}

// Counts the nodes in the box between two corners, which may be given in any order. The name and
// the size of the box are checked before any stored block is loaded, so a refused query costs
// little.
Answer find(VerbContext& context, const Args& args) {
    const platform::Position* a = &args.position(0);
    const platform::Position* b = &args.position(1);
    const std::string_view word = args.text(2);
    // A bare "group:" has exactly 6 characters and names no group, so it is treated as a node
    // name.
    const bool group = word.starts_with("group:") && word.size() > 6;
    // Group names go to the search as written; other names are resolved first, so an alias finds
    // the node it stands for.
    const std::string name = group ? std::string(word) : platform::resolve_alias(word);
    if (!group && !platform::lookup_node_def(name)) return Answer::refused("no node is named " + name);
    // Both ends count, hence the + 1: from 3 to 5 is 3 nodes, and from 4 to 4 is 1. Taking the
    // larger minus the smaller makes the order of the corners irrelevant.
    const auto span = [](double u, double v) { return static_cast<std::int64_t>(u > v ? u - v : v - u) + 1; };
    // A box from 0,0,0 to 9,9,9 holds 10 * 10 * 10 = 1000 nodes.
    const std::int64_t cells = span(a->x, b->x) * span(a->y, b->y) * span(a->z, b->z);
    if (cells > engine::max_search_cells)
        return Answer::refused("the box holds " + std::to_string(cells) + " nodes; at most " +
                               std::to_string(engine::max_search_cells) + " are searched at once");
    load_stored_blocks(context.server, *a, *b);
    const auto found = platform::find_nodes_in_box(*a, *b, {name});
    // No match prints "count 0", not "none".
    return Answer::listing({"count " + std::to_string(found.size())});
}

Answer light(VerbContext& context, const Args& args) {
    const platform::Position* pos = &args.position(0);
    // Stays empty when T is not given, which tells node_light that no time was asked for. A given
    // 0 is a real time and not the same as none.
    std::optional<platform::TimeOfDay> time;
    if (args.given(1)) time = args.real(1);
    load_stored_blocks(context.server, *pos, *pos);
    const auto level = platform::node_light(*pos, time);
    // There can still be no level after the load; the line is then refused with the reason and
    // does not print a made-up 0.
    if (!level) return Answer::refused(engine::not_loaded_reason(*pos));
    return Answer::listing({"light " + std::to_string(*level)});
}

// Writes NAME:RATING pairs joined by commas, with no comma before the first; no groups give an
// empty text.
std::string groups_text(const platform::GroupRatings& groups) {
    std::string out;
    for (const auto& [group, rating] : groups.all())
        out += (out.empty() ? "" : ",") + group + ":" + std::to_string(rating);
    return out;
}

// The node itself, an ItemString ("" = nothing), or `table[max_items=N] CHOICE,...` with each
// choice's ItemStrings joined by '+' and "/RARITY" after a rarity other than 1.
std::string drop_text(const std::string& node_name, const platform::NodeDrop& drop) {
    // No drop set means that the node drops itself, so its own name is returned.
    if (std::holds_alternative<std::monostate>(drop)) return node_name;
    if (const auto* item = std::get_if<std::string>(&drop)) return *item;
    const auto& table = std::get<platform::DropTable>(drop);
    // With max_items 1, a choice of a and b at rarity 5 and a choice of c at rarity 1, this gives
    // "table[max_items=1] a+b/5,c".
    std::string out = "table";
    if (table.max_items) out += "[max_items=" + std::to_string(*table.max_items) + "]";
    std::string choices;
    for (const auto& choice : table.items) {
        std::string items;
        for (const auto& item : choice.items) items += (items.empty() ? "" : "+") + item;
        // The rarity belongs to the whole choice, so it is added once after the last item.
        if (choice.rarity != 1) items += "/" + std::to_string(choice.rarity);
        choices += (choices.empty() ? "" : ",") + items;
    }
    return out + " " + choices;
}

std::string sounds_text(const std::optional<platform::NodeSoundSet>& sounds) {
    if (!sounds) return {};
    std::string out;
    const auto add = [&](const char* event, const std::optional<platform::SoundSpec>& sound) {
        if (sound)
            out += (out.empty() ? "" : ",") + std::string(event) + ":" + sound->name + ":" + real_text(sound->gain);
    };
    add("footstep", sounds->footstep);
    add("dig", sounds->dig);
    add("dug", sounds->dug);
    add("place", sounds->place);
    return out;
}

// Three lines describe any item; four more follow if the item is a node.
Answer def(VerbContext&, const Args& args) {
    const platform::ItemDef* item = platform::lookup_item_def(args.text(0));
    if (!item) return Answer::refused("no item is named " + args.text(0));
    std::vector<std::string> lines{"def " + item->name + " " + std::string(item->item_kind.text()),
                                   "description=" + c_escaped(item->description),
                                   "groups=" + groups_text(item->groups)};
    // The cast gives null for an item that is not a node, which is how the two kinds are told
    // apart.
    if (const auto* node = dynamic_cast<const platform::NodeDef*>(item)) {
        lines.push_back("drop=" + drop_text(node->name, node->drop));
        lines.push_back("light_source=" + std::to_string(node->light_source));
        lines.push_back(std::string("walkable=") + (node->walkable ? "true" : "false"));
        lines.push_back("sounds=" + sounds_text(node->sounds));
    }
    return Answer::listing(std::move(lines));
}

// Builds a craft query from the comma-separated cells and prints its result without crafting
// anything. For a normal query the cells fill the grid row by row, so "a,-,-,b" puts b under a.
Answer craftquery(VerbContext&, const Args& args) {
    platform::CraftQuery query;
    const auto method = platform::CraftMethod::from_text(args.text(0));
    if (!method) return Answer::refused("METHOD must be normal, cooking or fuel");
    query.method = *method;
    const bool grid = query.method == platform::CraftMethod::normal;
    std::string_view rest = args.text(1);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view cell = rest.substr(0, comma);
        // Catches an empty argument, a doubled comma and a trailing comma alike.
        if (cell.empty()) return Answer::refused("an empty cell is written \"-\"");
        // Stays an empty stack for "-", which keeps the later cells in their places.
        platform::StackValue stack;
        if (cell != "-") {
            const std::string name = platform::resolve_alias(cell);
            if (!platform::lookup_item_def(name)) return Answer::refused("no item is named " + name);
            stack = platform::make_stack(name);
        }
        query.items.push_back(stack);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Must be tested before the resize below, which would otherwise cut off surplus cells without
    // a word.
    const std::size_t most = grid ? craft_grid_cells : 1;
    if (query.items.size() > most)
        return Answer::refused(grid ? "a normal query has at most 9 cells (3x3)"
                                    : "a " + std::string(query.method.text()) + " query takes one item");
    // Fills a short grid with empty stacks up to 9 cells; the other methods keep their single
    // item.
    if (grid) query.items.resize(craft_grid_cells);
    query.width = grid ? 3 : 1;
    const auto [result, remainder] = platform::craft_result(query);
    return Answer::listing({"result " + stack_text(result.item) + " time=" + real_text(result.time)});
}

// Each row holds the verb, its usage text, its parameters and its handler. A parameter may add a
// lowest value, a highest value and whether it can be left out. The table is built on the first
// call and shared by later ones. Handlers read arguments by their place in the parameter list, not
// by word: X Y Z is one parameter, so RADIUS of objects is number 1. Changing the order of
// parameters means changing the handler too.
const std::vector<Verb<Handler>>& inspection_verbs() {
    static const std::vector<Verb<Handler>> table = {
        {"node", "node X Y Z", {{Kind::node_position, "X Y Z"}}, node},
        {"inv", "inv NAME [LIST]", {{Kind::word, "NAME"}, {Kind::word, "LIST", -unbounded, unbounded, true}}, inv},
        {"player", "player NAME", {{Kind::word, "NAME"}}, player},
        {"looks", "looks NAME", {{Kind::word, "NAME"}}, looks},
        {"screen", "screen NAME", {{Kind::word, "NAME"}}, screen},
        {"objects",
         "objects X Y Z RADIUS",
         {{Kind::node_position, "X Y Z"}, {Kind::real, "RADIUS", 0, unbounded}},
         objects},
        {"find",
         "find X Y Z X Y Z NAME",
         {{Kind::node_position, "X Y Z"}, {Kind::node_position, "X Y Z"}, {Kind::word, "NAME"}},
         find},
        {"light", "light X Y Z [T]", {{Kind::node_position, "X Y Z"}, {Kind::real, "T", 0, 1, true}}, light},
        {"def", "def NAME", {{Kind::word, "NAME"}}, def},
        {"craftquery", "craftquery METHOD ITEM,...", {{Kind::word, "METHOD"}, {Kind::word, "ITEM,..."}}, craftquery},
    };
    return table;
}

}  // namespace

// An empty result means that the first word is not one of these verbs, and dispatch then tries the
// next group. Once the verb is recognised, bad arguments are refused here, so the line is not
// tried as something else.
std::optional<Answer> run_inspection_verb(VerbContext& context, const Words& words) {
    const auto* verb = find_verb(inspection_verbs(), words[0]);
    if (!verb) return std::nullopt;
    // Reading starts at word 1, after the verb itself.
    const auto args = read_verb_args(*verb, words, 1);
    if (!args) return Answer::refused(args.error());
    return verb->handler(context, *args);
}

}  // namespace console
