// Every item and node type the circuit modules define, written out field by field (the circuit
// sub-record and the modules' own fields included, rule functions evaluated for each param2, a
// callback as whether it is set) and digested per module. The digests were taken from the
// definitions as they stood before the device files shared their twin-pair builder: a change to
// how the types are built must leave every one of them as it was. A change made to a type on
// purpose takes its module's digest anew from the failure's table.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/duvidiz_delayer/delayer.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"
#include "mods/master-zintra/duvidiz_gates/gates.hpp"
#include "mods/master-zintra/duvidiz_pressureplates/pressure_plate.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "mods/master-zintra/telvane.hpp"
#include "mods/modules.hpp"
#include "platform/content_registry.hpp"
#include "platform/text.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace zintra = mods::zintra;
using platform::exact_number_text;

// Builds one type's line as a run of " name=value" parts, so field("walkable", true) adds "
// walkable=yes". The order of the calls is part of the text and so of the digest: moving a call
// changes the digest of each type that passes through it.
class Writer {
public:
    Writer& field(std::string_view name, std::string_view value) {
        text_ += ' ';
        text_ += name;
        text_ += '=';
        text_ += value;
        return *this;
    }
    // The exact number text keeps a small change in a value from being rounded away before the
    // digest.
    Writer& field(std::string_view name, double value) { return field(name, exact_number_text(value)); }
    Writer& field(std::string_view name, bool value) { return field(name, value ? "yes" : "no"); }
    Writer& field(std::string_view name, int value) { return field(name, std::to_string(value)); }
    // Needed for plain string literals: without this overload a const char* would convert to bool
    // ahead of string_view, and the value would be written as "yes".
    Writer& field(std::string_view name, const char* value) { return field(name, std::string_view(value)); }
    // Writes nothing for an unset callback, so a newly listed callback alters only the types that
    // set it, while a new field() call alters every type written.
    Writer& set(std::string_view name, bool is_set) { return is_set ? field(name, "set") : *this; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Animation and culling are written only when they depart from the plain case: a still texture
// a.png gives 'a.png', and with culling off 'a.png'[no culling]. The quotes keep an empty name
// visible.
std::string texture_text(const platform::TextureSpec& t) {
    std::string text = "'" + t.name + "'";
    if (t.animation)
        text += "[anim " + std::to_string(t.animation->frame_width) + "x" + std::to_string(t.animation->frame_height) +
                " " + exact_number_text(t.animation->length) + "]";
    if (!t.backface_culling) text += "[no culling]";
    return text;
}

// The opening bracket makes the text one character long, so a longer text means an item came
// before and a comma is due: a and b give [a,b], and an empty list gives []. The function passed
// in must return a std::string that is not empty, or the comma after a first item would be lost.
template <class List, class Each> std::string list_text(const List& list, Each each) {
    std::string text = "[";
    for (const auto& item : list) text += (text.size() > 1 ? "," : "") + each(item);
    return text + "]";
}

std::string box_text(const platform::Box& b) {
    return "(" + exact_number_text(b.x1) + " " + exact_number_text(b.y1) + " " + exact_number_text(b.z1) + " " +
           exact_number_text(b.x2) + " " + exact_number_text(b.y2) + " " + exact_number_text(b.z2) + ")";
}

// A missing spec is "none", while a missing wall box within a spec is "-". The three walls keep
// fixed places, so a box moved from top to side changes the text. The loop variable points to an
// optional, hence the double dereference.
std::string box_spec_text(const std::optional<platform::BoxSpec>& spec) {
    if (!spec) return "none";
    std::string text = std::string(spec->kind.text()) + list_text(spec->fixed, box_text);
    for (const auto* wall : {&spec->wall_top, &spec->wall_bottom, &spec->wall_side})
        text += *wall ? box_text(**wall) : "-";
    return text;
}

// An absent sound is "-", which differs from a sound with an empty name, written with quotes and
// its gain.
std::string sound_text(const std::optional<platform::SoundSpec>& s) {
    return s ? "'" + s->name + "'*" + exact_number_text(s->gain) : "-";
}

// Tells three cases apart: no drop given ("itself"), a named item in quotes, and a table. An empty
// item name gives '' and so is not mistaken for "itself". In a table a choice of rarity 2 with
// item a:b adds " 1/2['a:b']", and "-" stands for no limit on the items.
std::string drop_text(const platform::NodeDrop& drop) {
    if (std::holds_alternative<std::monostate>(drop)) return "itself";
    if (const auto* item = std::get_if<std::string>(&drop)) return "'" + *item + "'";
    const auto& table = std::get<platform::DropTable>(drop);
    std::string text = "table max " + (table.max_items ? std::to_string(*table.max_items) : std::string("-"));
    for (const auto& choice : table.items)
        text += " 1/" + std::to_string(choice.rarity) +
                list_text(choice.items, [](const std::string& s) { return "'" + s + "'"; });
    return text;
}

// The offset comes first, then the name if there is one, then those of sx, sy and sz that are set.
// A marker set to 0 is still written, so it differs from an unset one: offset 1 0 0 alone gives (1
// 0 0), and with all three markers at 0 it gives (1 0 0 0 0 0).
std::string rule_text(const zintra::Rule& r) {
    std::string text = "(" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.z);
    if (!r.name.empty()) text += " " + r.name;
    for (const auto* marker : {&r.sx, &r.sy, &r.sz}) text += *marker ? " " + std::to_string(**marker) : std::string();
    return text + ")";
}

// Each wire gets its own brackets, so the grouping counts as well as the rules: two rules on one
// wire give flat[(1 0 0),(-1 0 0)], and the same rules on two wires give two bracketed lists.
std::string rule_list_text(const zintra::RuleList& list) {
    std::string text = list.nested ? "nested" : "flat";
    for (const auto& wire : list.wires) text += list_text(wire, rule_text);
    return text;
}

// A rule function is written as its lists for every param2 a facedir or wallmounted node takes.
std::string rules_text(const zintra::Rules& rules, const std::string& name) {
    // No rules given is kept apart from a fixed list that happens to equal the default one, so
    // replacing one by the other changes the digest.
    if (std::holds_alternative<std::monostate>(rules)) return "default";
    // The reference may be null; it is written as "fixed null" instead of being followed.
    if (const auto* fixed = std::get_if<zintra::RulesRef>(&rules))
        return *fixed ? "fixed " + rule_list_text(**fixed) : "fixed null";
    std::string text = "fn";
    // The values 0 to 23 are the facedir range, and the wallmounted values 0 to 5 lie within it.
    // The function gets a record built here with the type's own name and param1 0, so no node has
    // to be placed.
    for (int param2 = 0; param2 < 24; ++param2)
        text += " " + std::to_string(param2) + ":" +
                rule_list_text(std::get<zintra::RulesFn>(rules)(platform::NodeRecord{name, 0, std::uint8_t(param2)}));
    return text;
}

// A part the type lacks adds nothing, so a type that gains a receptor, effector or conductor
// changes its text. The name is passed along only for rule functions, which are called with it.
void write_circuit_record(Writer& w, const zintra::Duvidiz& d, const std::string& name) {
    if (d.receptor) w.field("receptor", d.receptor->state + " " + rules_text(d.receptor->rules, name));
    if (d.effector) {
        const auto& e = *d.effector;
        // Actions count by presence alone: an effector with just a change action starts with
        // "change ", whatever that action does.
        w.field("effector", std::string(e.action_on ? "on " : "") + (e.action_off ? "off " : "") +
                                (e.action_change ? "change " : "") + rules_text(e.rules, name));
    }
    if (d.conductor) {
        const auto& c = *d.conductor;
        // All the state fields are written even when empty, so moving a name from onstate to
        // offstate, or from either into the states list, shows up.
        w.field("conductor", "state '" + c.state + "' onstate '" + c.onstate + "' offstate '" + c.offstate +
                                 "' states " + list_text(c.states, [](const std::string& s) { return "'" + s + "'"; }) +
                                 " " + rules_text(c.rules, name));
    }
}

// Looks up each kind of own field by its C++ type and writes those the definition carries. A new
// kind of own field counts in the digest only once it has a line here.
void write_own_fields(Writer& w, const platform::OwnFields& own, const std::string& name) {
    if (const auto* d = own.get<zintra::Duvidiz>()) write_circuit_record(w, *d, name);
    if (const auto* h = own.get<mods::telvane::Hooks>())
        w.field("telvane", std::string(h->effector ? "effector " : "") + (h->receptor ? "receptor" : ""));
    if (const auto* g = own.get<zintra::GateField>()) w.field("gate", g->duvidiz_gate);
    if (const auto* v = own.get<zintra::VerticalConductor>()) w.field("vertical", v->state);
    if (const auto* d = own.get<zintra::Delayer>())
        w.field("delayer",
                exact_number_text(d->delayer_time) + " '" + d->delayer_onstate + "' '" + d->delayer_offstate + "'");
    if (const auto* p = own.get<zintra::PressurePlate>()) w.field("plate", p->offstate + " " + p->onstate);
    // Each port value becomes one digit, in the order a, b, c, d: a and c at 1 with b and d at 0
    // give 1010.
    if (const auto* v = own.get<mods::ridivozadudor::VirtualPortstates>())
        w.field("ports", std::string{char('0' + v->ports.a), char('0' + v->ports.b), char('0' + v->ports.c),
                                     char('0' + v->ports.d)});
}

void write_item_fields(Writer& w, const platform::ItemDef& def) {
    // Used for plain items and nodes alike. Tool capabilities and callbacks are written only as
    // set or not, so changes inside them leave the digest alone. box_text is borrowed for the
    // three wield scale numbers, and the zeros after them are padding.
    w.field("kind", def.item_kind.text())
        .field("description", "'" + def.description + "'")
        .field("inventory_image", texture_text(def.inventory_image))
        .field("wield_image", texture_text(def.wield_image))
        .field("wield_scale", box_text({def.wield_scale.x, def.wield_scale.y, def.wield_scale.z, 0, 0, 0}))
        .field("max_stack", def.max_stack)
        .field("groups",
               list_text(def.groups.all(), [](const auto& g) { return g.first + ":" + std::to_string(g.second); }))
        .field("tool_caps", def.tool_caps ? "set" : "none")
        .field("range", def.range)
        .field("points_at_liquids", def.points_at_liquids)
        .field("placement_prediction", def.placement_prediction ? "'" + *def.placement_prediction + "'" : "-")
        .set("on_use", bool(def.on_use))
        .set("on_place", bool(def.on_place));
}

void write_node_fields(Writer& w, const platform::NodeDef& def) {
    // Adds what only a node has, after the item fields. The tint is written as alpha, red, green,
    // blue and two padding zeros, or "-" when there is none. The four sounds follow one another
    // without a separator, in the order footstep, dig, dug, place. A property missing from this
    // chain can change without any digest noticing, so a new node property belongs here.
    w.field("draw", def.draw_kind.text())
        .field("faces", list_text(def.face_textures, texture_text))
        .field("surfaces", list_text(def.surface_textures, texture_text))
        .field("visual_scale", def.visual_scale)
        .field("waving", def.waving)
        .field("alpha", def.alpha)
        .field("texture_alpha", def.texture_alpha)
        .field("inside_tint", def.inside_tint ? box_text({double(def.inside_tint->a), double(def.inside_tint->r),
                                                          double(def.inside_tint->g), double(def.inside_tint->b), 0, 0})
                                              : "-")
        .field("param1", def.param1_mode.text())
        .field("param2", def.param2_mode.text())
        .field("light", def.light_source)
        .field("sunlight", def.passes_sunlight)
        .field("walkable", def.walkable)
        .field("pointable", def.pointable)
        .field("diggable", def.diggable)
        .field("climbable", def.climbable)
        .field("replaceable", def.replaceable)
        .field("ground_content", def.ground_content)
        .field("liquid", std::string(def.liquid_kind.text()) + " '" + def.liquid_flowing_name + "' '" +
                             def.liquid_source_name + "' " + std::to_string(def.liquid_viscosity) +
                             (def.liquid_renewable ? " renewable" : ""))
        .field("drowning", def.drowning)
        .field("damage", def.damage_per_second)
        .field("freeze_melt_into", "'" + def.freeze_melt_into + "'")
        .field("initial_level", def.initial_level)
        .field("drop", drop_text(def.drop))
        .field("sounds", def.sounds ? sound_text(def.sounds->footstep) + sound_text(def.sounds->dig) +
                                          sound_text(def.sounds->dug) + sound_text(def.sounds->place)
                                    : "none")
        .field("node_box", box_spec_text(def.node_box))
        .field("selection_box", box_spec_text(def.selection_box))
        .field("legacy", std::string(def.legacy_simple_facing ? "facing " : "") +
                             (def.legacy_wall_mount ? "wall " : "") + (def.legacy_mineral ? "mineral" : ""))
        .set("on_created", bool(def.on_created))
        .set("on_removing", bool(def.on_removing))
        .set("on_removed", bool(def.on_removed))
        .set("on_placed", bool(def.on_placed))
        .set("on_dug", bool(def.on_dug))
        .set("allow_dig", bool(def.allow_dig))
        .set("on_dig", bool(def.on_dig))
        .set("on_punch", bool(def.on_punch))
        .set("on_right_click", bool(def.on_right_click))
        .set("on_timer", bool(def.on_timer))
        .set("on_form_submit", bool(def.on_form_submit))
        .set("allow_inventory_put", bool(def.allow_inventory_put))
        .set("allow_inventory_take", bool(def.allow_inventory_take))
        .set("allow_inventory_move", bool(def.allow_inventory_move))
        .set("on_inventory_put", bool(def.on_inventory_put))
        .set("on_inventory_take", bool(def.on_inventory_take))
        .set("on_inventory_move", bool(def.on_inventory_move));
}

std::uint64_t digest(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended into the high
    // bits. The multiplication wraps modulo 2^64, which is well defined for an unsigned type, and
    // empty text gives the starting value.
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The listing of each module's types by name (by the name's part before ':'; a circuit type
// under another module's name, such as the crystal block the extra wires define anew, under
// "other").
std::map<std::string, std::string> circuit_definitions() {
    std::map<std::string, std::string> listings;
    for (const auto& [name, item] : platform::all_item_defs()) {
        // Null for an item that is not a node; the checks on node below rely on that.
        const auto* node = dynamic_cast<const platform::NodeDef*>(item);
        // The name duvidiz:wire_00000000_off gives duvidiz. A name without a colon is taken whole,
        // since find then returns npos.
        const std::string prefix = name.substr(0, name.find(':'));
        // A type counts when its prefix starts with duvidiz, or when it is a node that carries a
        // circuit record under another module's name. The rest is skipped, so changes to ordinary
        // nodes do not touch these digests.
        const bool circuit = prefix.starts_with("duvidiz") || (node && node->own.has<zintra::Duvidiz>());
        if (!circuit) continue;
        Writer w;
        write_item_fields(w, *item);
        if (node) write_node_fields(w, *node);
        write_own_fields(w, item->own, name);
        // Types are appended in the order the registry lists them, one line each, so that order is
        // part of the digest too. Types with foreign prefixes share the one "other" listing.
        listings[prefix.starts_with("duvidiz") ? prefix : "other"] += name + w.text() + "\n";
    }
    return listings;
}

TEST(CircuitTypes, EveryTypeIsDefinedAsBefore) {
    // One row for each listing, keyed by name prefix. A module that defines no type of its own
    // produces no listing and needs no row.
    const std::map<std::string, std::uint64_t> expected{
        {"duvidiz", 0x23f3e3aab33d5eceull},
        {"duvidiz_blinkyplant", 0x764a4239ea7e8363ull},
        {"duvidiz_button", 0x64262650117ad2baull},
        {"duvidiz_commandblock", 0x15768e26863363b4ull},
        {"duvidiz_delayer", 0xe2109ec7fcdf75a0ull},
        {"duvidiz_detector", 0xf8bd0e5ec7d60965ull},
        {"duvidiz_extrawires", 0x88bbd55fa6c275a4ull},
        {"duvidiz_gates", 0xa13a92ade751a6f1ull},
        {"duvidiz_hydroturbine", 0xae77c6b7c9537e25ull},
        {"duvidiz_insulated", 0xd7ff82b89b81d162ull},
        {"duvidiz_lamp", 0x24cc5f030c1680efull},
        {"duvidiz_lightstone", 0x626c9ffee31f581dull},
        {"duvidiz_materials", 0xb6f078b89bde57afull},
        {"duvidiz_microcontroller", 0x800eba46c833e248ull},
        {"duvidiz_movestones", 0xd1a6229ff88b902aull},
        {"duvidiz_noteblock", 0x56d28c28f09ecd29ull},
        {"duvidiz_powerplant", 0x349233053a9ee77full},
        {"duvidiz_pressureplates", 0x467628f8171b2a80ull},
        {"duvidiz_random", 0x361d66f1f0c29c33ull},
        {"duvidiz_receiver", 0x72de4b812adfaeedull},
        {"duvidiz_ridivozadudor", 0x68671c4bf647cf7aull},
        {"duvidiz_solarpanel", 0xc8a9ce0c11ecea65ull},
        {"duvidiz_switch", 0xf951914ab138af9bull},
        {"duvidiz_torch", 0x51b5d6bb15841e84ull},
        {"duvidiz_walllever", 0x25ea7e820ce20953ull},
        {"other", 0x86d9053cb6c4a5dfull},
    };
    // Loading the game's modules fills the registry that circuit_definitions reads, so the server
    // is built first and stays in scope for the whole test.
    frostvale_test::TestServer t(mods::game_modules());
    const auto listings = circuit_definitions();
    std::string actual_table;
    for (const auto& [module, listing] : listings) {
        const std::uint64_t value = digest(listing);
        char line[96];
        // Prints a row in the form of the expected table, with leading zeros to keep 16 digits. A
        // module name of up to 58 characters fits in the 96 bytes, and snprintf cuts a longer one
        // short instead of overrunning. The cast matches %llx, as uint64_t may be another type of
        // the same width.
        std::snprintf(line, sizeof line, "        {\"%s\", 0x%016llxull},\n", module.c_str(),
                      static_cast<unsigned long long>(value));
        actual_table += line;
        const auto it = expected.find(module);
        // The lookup is tested before its value is read, so a module without a row fails here
        // instead of dereferencing end(). EXPECT lets the loop go on, so one run reports each
        // module that differs, with its full listing to compare.
        EXPECT_TRUE(it != expected.end() && it->second == value) << module << "'s types differ; they are now:\n"
                                                                 << listing;
    }
    // The loop visits only modules that exist now, so a module whose types are all gone shows up
    // only in this count. If another appeared in its place the counts would agree, but the
    // newcomer would already have failed in the loop for want of a row.
    EXPECT_EQ(listings.size(), expected.size()) << "modules now:\n" << actual_table;
}

}  // namespace
