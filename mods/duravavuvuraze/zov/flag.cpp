// The flag nodes: placing, capture and take, return, the spawn flag and the repair action.
#include <string>
#include <vector>

#include "mods/duravavuvuraze/zov/gui.hpp"
#include "mods/duravavuvuraze/zov/number_text.hpp"
#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using platform::ObjectHandle;
using platform::Position;
using zov_records::BoardEntry;
using zov_records::FlagRecord;

namespace {

Position above(const Position& p) { return {p.x, p.y + 1, p.z}; }
Position below(const Position& p) { return {p.x, p.y - 1, p.z}; }

void set_info(const Position& p, const std::string& text) {
    platform::set_text(platform::node_meta(p), "info_text", text);
}

// Goes by group rather than name, so it covers the tops of every colour and the captured top.
bool is_flag_top(const std::string& name) { return platform::item_group_rating(name, "flag_top") > 0; }

// A team's colour, filled in as red where it has none.
std::string colour_of(ZovTable::Team& t) {
    if (!t.data.color) {
        t.data.color = "red";
        // Saved at once, so the colour filled in here is the one read back after a restart.
        zov().save();
    }
    return *t.data.color;
}

// Writes the top above a flag bottom: only into air, a replaceable node or an earlier top.
void write_top(const Position& bottom, const std::string& name, const std::string& label) {
    const Position p = above(bottom);
    const auto node = platform::read_node_if_loaded(p);
    // An area that is not loaded is left alone; the periodic repair calls this again for the flag
    // later.
    if (!node) return;
    const platform::NodeDef* def = platform::lookup_node_def(node->name);
    if (node->name != "air" && !(def && def->replaceable) && !is_flag_top(node->name)) return;
    // The label is set only when the node write reports success, so a node that was not replaced
    // keeps its own text.
    if (zov_write_flag_node(p, name)) set_info(p, label);
}

// An empty result means no team, which punch_flag() tests for.
std::string player_team(const std::string& name) {
    const ZovTable::Team* t = zov().team_of(name);
    return t ? t->data.name : std::string();
}

std::string xz_text(const FlagRecord& f) { return "(" + zov_number_text(f.x) + "," + zov_number_text(f.z) + ")"; }

// The announcement and both teams' news of a take, or of a capture or return.
void announce(bool take, const FlagRecord& flag, const std::string& owner, const std::string& player,
              const std::string& team) {
    // A flag whose name is set but empty counts as unnamed and is described by its position.
    const bool named = flag.name && !flag.name->empty();
    const std::string f = named ? *flag.name : "";
    const std::string at = xz_text(flag);
    std::string all, lost, won;
    if (take && named) {
        all = f + " has been taken from " + owner + " by " + player + " (team " + team + ")";
        lost = f + " has been taken by " + team;
        won = player + " snatched '" + f + "' from " + owner;
    } else if (take) {
        all = owner + "'s flag at " + at + " has taken by " + player + " (team " + team + ")";
        lost = "The flag at " + at + " has been taken by " + team;
        won = player + " snatched flag " + at + " from " + owner;
    } else if (named) {
        all = f + " has been taken from " + owner + " by " + player + " (team " + team + ")";
        lost = f + " has been captured by " + team;
        won = player + " captured '" + f + "' from " + owner;
    } else {
        all = owner + "'s flag at " + at + " has been captured by " + player + " (team " + team + ")";
        lost = "The flag at " + at + " has been captured by " + team;
        won = player + " captured flag " + at + " from " + owner;
    }
    platform::send_chat_to_all(all);
    ZovTable& z = zov();
    // Each side gets its own wording: the losing team a red flag icon, the winning team a green
    // one. post() does nothing for a team that no longer exists, so the chat message can go out
    // without any board entry.
    z.post(owner, BoardEntry{"", "", "", lost, "flag_red"});
    z.post(team, BoardEntry{"", "", "", won, "flag_green"});
}

// Hands a flag from the losing team to the winning one, or takes it off the map.
void change_hands(const FlagRecord& flag, const std::string& loser, const std::string& winner) {
    ZovTable& z = zov();
    // The loser's spawn is cleared whichever of its flags was lost; get_spawn() is asked for one
    // again at the next respawn or placing.
    if (ZovTable::Team* lost = z.team(loser)) lost->spawn.reset();
    // Copied before delete_flag() so that the later calls do not depend on the record still being
    // in the area's data.
    const Position p = flag.pos();
    if (z.setting_on("multiple_flags")) {
        // With multiple flags the nodes stay standing and only the record changes teams. The top
        // and label keep showing the old team until repair_flag() next rewrites them from the new
        // record.
        z.area.delete_flag(loser, p);
        z.area.add_flag(winner, p);
    } else {
        // With a single flag per team the captured flag vanishes: the winner gains no flag from
        // it.
        zov_remove_flag_nodes(p);
        z.area.delete_flag(loser, p);
    }
}

// Tells who holds a taken flag; true when take mode ends the action there. With take mode off
// the claim is a leftover, and is dropped.
bool answer_claim(FlagRecord& record, const std::string& player) {
    // Expects a claim to be set, as both callers check first. A false result tells the caller to
    // carry on as if the flag had never been claimed.
    ZovTable& z = zov();
    if (z.setting_on("flag_capture_take")) {
        platform::send_chat_to_player(player, "This flag has been taken by " + record.claimed->player);
        platform::send_chat_to_player(player, "who is a member of team " + record.claimed->team);
        return true;
    }
    platform::send_chat_to_player(player, "Oops! This flag should not be captured. Reverting.");
    record.claimed.reset();
    z.save();
    return false;
}

// Returns every flag that `player` has taken.
void return_flags(const std::string& player) {
    ZovTable& z = zov();
    platform::send_chat_to_player(player, "Own flag");
    // Each pass handles one flag and then searches from the start, because collect_claimed()
    // rebuilds the list and would invalidate an iterator kept across it. Holding a shared pointer
    // keeps the record alive while it is removed from its team.
    for (;;) {
        ZovTable::FlagPtr taken;
        for (const auto& f : z.claimed)
            if (f->claimed && f->claimed->player == player) {
                taken = f;
                break;
            }
        if (!taken) break;
        platform::send_chat_to_player(player, "Returning flag");
        // Both names are copied before the claim is cleared. The winner is the team stored in the
        // claim when the flag was taken, not the team the player belongs to now.
        const std::string loser = taken->team, winner = taken->claimed->team;
        announce(false, *taken, loser, player, winner);
        taken->claimed.reset();  // returned once, whatever happens to its record
        change_hands(*taken, loser, winner);
        z.collect_claimed();
    }
    z.save();
}

// The main path of a capture. After the claim, team and diplomacy checks, take mode only marks the
// flag as carried by the player, and the hand-over waits until that player punches a flag of their
// own team. Without take mode the flag changes hands at once.
void punch_flag(const Position& pos, ObjectHandle puncher) {
    ZovTable& z = zov();
    const std::string player = platform::object_player_name(puncher);
    const ZovTable::FlagPtr record = z.area.get_flag(pos);
    if (!record) return;
    if (record->claimed && answer_claim(*record, player)) return;
    const std::string owner = record->team;
    if (owner.empty()) return;
    const std::string team = player_team(player);
    if (team.empty() || !z.team(owner)) {
        platform::send_chat_to_player(player, "You are not part of a team!");
        return;
    }
    const bool take = z.setting_on("flag_capture_take");
    if (team == owner) {
        // Punching a flag of one's own team completes the captures in take mode; with take mode
        // off it does nothing.
        if (take) return_flags(player);
        return;
    }
    // Only the exact state "war" permits a capture; any other state counts as peace here.
    if (z.diplo.get(owner, team) != "war") {
        platform::send_chat_to_player(player, "You are at peace with this team!");
        return;
    }
    // Announced before the hand-over, while the record still describes the flag as the loser's.
    announce(take, *record, owner, player, team);
    if (take) {
        record->claimed = zov_records::Claim{team, player};
        // The list shares the record with the owner's team, so the claim is seen from both. The
        // flag itself stays with its owner until it is returned.
        z.claimed.push_back(record);
    } else {
        change_hands(*record, owner, team);
    }
    z.save();
}

// Opens the flag's board for the clicker, unless take mode is on and the flag is claimed; then
// only the holder is named. It never gives back a changed stack.
std::optional<platform::StackValue> right_click_flag(const Position& pos, ObjectHandle clicker) {
    ZovTable& z = zov();
    const std::string player = platform::object_player_name(clicker);
    const ZovTable::FlagPtr record = z.area.get_flag(pos);
    if (!record) return std::nullopt;
    if (record->claimed && answer_claim(*record, player)) return std::nullopt;
    zov_gui::flag_board(player, pos);
    return std::nullopt;
}

// Registers a newly placed bottom for the placer's team and puts the coloured top on it. Without a
// team the node is turned back into air, so no flag stands without an owner.
bool place_flag(const Position& pos, ObjectHandle placer) {
    ZovTable& z = zov();
    const std::string player = placer ? platform::object_player_name(placer) : std::string();
    ZovTable::Team* t = z.team_of(player);
    if (!t) {
        if (placer) platform::send_chat_to_player(player, "You are not part of a team!");
        platform::write_node(pos, {"air"});
        return false;
    }
    const std::string team = t->data.name;
    const std::string label = team + "'s flag";
    set_info(pos, label);
    // The record has to exist before the spawn code below, which looks up this position with
    // get_flag().
    z.area.add_flag(team, pos);
    // The spawn counts only if a flag node still stands there. If not, or if none was set,
    // get_spawn() is asked to settle one.
    if (t->spawn && platform::read_node(t->spawn->pos()).name == "zov:flag") {
        if (!z.setting_on("multiple_flags")) {
            platform::send_chat_to_all(team + "'s flag has been moved");
            // Copied first, since the spawn record is deleted from the area and then replaced.
            // With multiple flags this block is skipped and the earlier flag remains the spawn.
            const Position old = t->spawn->pos();
            z.area.delete_flag(team, old);
            zov_remove_flag_nodes(old);
            t->spawn = z.area.get_flag(pos);
        }
    } else {
        z.area.get_spawn(team);
    }
    z.save();
    write_top(pos, "zov:flag_top_" + colour_of(*t), label);
    return false;
}

// Brings the nodes into line with the records. It enters both positions in the node index, removes
// a flag without a record or team, and otherwise rewrites label and top, which is how a capture
// becomes visible on the flag.
void repair_flag(const Position& p) {
    ZovTable& z = zov();
    z.area.flag_nodes.add(int(p.x), int(p.y), int(p.z));
    z.area.flag_nodes.add(int(p.x), int(p.y) + 1, int(p.z));
    const ZovTable::FlagPtr record = z.area.get_flag(p);
    ZovTable::Team* t = record ? z.team(record->team) : nullptr;
    if (!t) {
        platform::Value where = platform::Value::table();
        where.set("x", p.x), where.set("y", p.y), where.set("z", p.z);
        platform::console_line("Flag does not exist! " + platform::debug_text(where));
        zov_remove_flag_nodes(p);
        return;
    }
    const std::string label =
        record->name && !record->name->empty() ? *record->name + " - " + record->team : record->team + "'s flag";
    set_info(p, label);
    const std::string colour = colour_of(*t);
    // A claimed flag shows the bare pole of the captured top; once the claim is gone, a later run
    // restores the team's colour.
    write_top(p, record->claimed ? "zov:flag_captured_top" : "zov:flag_top_" + colour, label);
}

// Shared base of the bottom, the coloured tops and the captured top, which differ in textures,
// boxes and groups.
platform::NodeDef flag_node(const std::string& description, std::vector<platform::TextureSpec> textures,
                            std::vector<platform::Box> boxes, platform::GroupRatings groups) {
    platform::NodeDef def;
    def.description = description;
    def.draw_kind = "nodebox";
    def.param1_mode = "light";
    def.walkable = false;
    def.face_textures = std::move(textures);
    def.node_box = platform::BoxSpec{"fixed", std::move(boxes), {}, {}, {}};
    def.groups = std::move(groups);
    return def;
}

// The callbacks a top hands on to its flag below.
void add_top_callbacks(platform::NodeDef& def) {
    // Only the top's own position is added here, since the bottom's callback covers both nodes.
    def.on_created = [](const Position& p) { zov().area.flag_nodes.add(int(p.x), int(p.y), int(p.z)); };
    def.on_punch = [](const Position& p, const platform::NodeRecord&, ObjectHandle puncher) {
        // Records are kept at the position of the bottom, so a punch on the top has to be moved
        // down one node to find its flag.
        punch_flag(below(p), puncher);
    };
    def.on_right_click = [](const Position& p, const platform::NodeRecord&, ObjectHandle clicker,
                            const platform::StackValue&) { return right_click_flag(below(p), clicker); };
}

}  // namespace

// Tests each node before clearing it, so something else standing at either position is not
// removed.
void zov_remove_flag_nodes(const Position& bottom) {
    if (platform::read_node(bottom).name == "zov:flag") platform::write_node(bottom, {"air"});
    if (is_flag_top(platform::read_node(above(bottom)).name)) platform::write_node(above(bottom), {"air"});
}

namespace zov_files {

void flag() {
    ZovTable& z = zov();
    const platform::Box pole{0.25, -0.5, 0, 0.3125, 0.5, 0.0625};
    const platform::Box cloth{-0.5, 0, 0, 0.25, 0.5, 0.0625};
    const std::string wood = "default_wood.png";

    platform::NodeDef bottom = flag_node("Flag", {wood, wood, wood, wood, wood, wood}, {pole},
                                         {{"immortal", 1}, {"is_flag", 1}, {"flag_bottom", 1}});
    // The text is provisional: place_flag() replaces it with the team's label once the placer
    // proves to have a team. The position above is indexed too, before any top exists there.
    bottom.on_created = [](const Position& p) {
        set_info(p, "Unowned flag");
        zov().area.flag_nodes.add(int(p.x), int(p.y), int(p.z));
        zov().area.flag_nodes.add(int(p.x), int(p.y) + 1, int(p.z));
    };
    bottom.on_placed = [](const Position& p, ObjectHandle placer, const platform::StackValue&,
                          const platform::PointedTarget&) { return place_flag(p, placer); };
    bottom.on_punch = [](const Position& p, const platform::NodeRecord&, ObjectHandle puncher) {
        punch_flag(p, puncher);
    };
    bottom.on_right_click = [](const Position& p, const platform::NodeRecord&, ObjectHandle clicker,
                               const platform::StackValue&) { return right_click_flag(p, clicker); };
    platform::define_node("zov:flag", std::move(bottom));

    const platform::GroupRatings top_groups{
        {"immortal", 1}, {"is_flag", 1}, {"flag_top", 1}, {"not_in_creative_inventory", 1}};
    const std::string hidden = "You are not meant to have this! - flag top";
    // Defines one top for each colour. For red this is zov:flag_top_red, with flag_red2.png and
    // flag_red.png on its last two faces. The names must match those built in place_flag() and
    // repair_flag().
    for (const auto& [colour, hud_colour] : z.flag_colors) {
        platform::NodeDef top =
            flag_node(hidden, {wood, wood, wood, wood, "flag_" + colour + "2.png", "flag_" + colour + ".png"},
                      {pole, cloth}, top_groups);
        add_top_callbacks(top);
        platform::define_node("zov:flag_top_" + colour, std::move(top));
    }
    // Has the pole but no cloth, so a taken flag looks empty while its bottom stays in place.
    platform::NodeDef captured = flag_node("You are not meant to have this! - flag captured",
                                           {wood, wood, wood, wood, wood, wood}, {pole}, top_groups);
    add_top_callbacks(captured);
    platform::define_node("zov:flag_captured_top", std::move(captured));

    platform::on_player_respawn([](ObjectHandle player) {
        ZovTable& table = zov();
        const std::string name = platform::object_player_name(player);
        ZovTable::Team* t = table.team_of(name);
        // get_spawn() must run before t->spawn is used below, because losing a flag clears the
        // spawn. Players without a team or a spawn flag are not moved, and the callback returns
        // false.
        if (!t || !table.area.get_spawn(t->data.name)) return false;
        platform::console_line("Player " + name + " moved to team spawn");
        platform::move_object_to(player, t->spawn->pos(), false);
        return true;
    });

    platform::PeriodicNodeAction repair;
    // Matches bottoms only; the tops carry another group and are rewritten from the bottom below
    // them.
    repair.node_names = {"group:flag_bottom"};
    repair.interval = 5;
    repair.chance = 1;
    repair.action = [](const Position& p, const platform::NodeRecord&, int, int) { repair_flag(p); };
    platform::add_periodic_node_action(std::move(repair));

    platform::CraftRecipe recipe;
    recipe.output = "zov:flag";
    recipe.recipe = {{"group:stick", "group:wool"}, {"group:stick", ""}, {"group:stick", ""}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace zov_files

}  // namespace mods
