// The bones node: who may take from it and dig it, and when it goes public.
#include "mods/bones/bones.hpp"
#include "mods/default/default.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"

namespace mods::bones_files {

namespace {

constexpr double share_time_default = 1200;

// The seconds before bones go public. A missing or negative setting gives the default of 1200,
// while 0 is passed on and means that time never makes them public.
double share_time() {
    const auto value = platform::read_setting_number("bones_share_time");
    return value && *value >= 0 ? *value : share_time_default;
}

bool main_is_empty(const platform::Position& pos) {
    return platform::list_is_empty(platform::meta_inventory(platform::node_meta(pos)), "main");
}

// Whatever the dug bones still held goes to the digger's "main"; what does not fit, and all of
// it for a dig without a player, lies where the bones were.
void hand_out_contents(const platform::Position& pos, const platform::NodeMetaSnapshot& meta,
                       platform::ObjectHandle digger) {
    // Reads the snapshot handed to on_dug rather than the metadata at the position, where the
    // bones no longer stand.
    const auto list = meta.lists.find("main");
    if (list == meta.lists.end()) return;
    // Without a player there is no inventory, and each stack then counts as left over in full and
    // is dropped.
    const auto inv = platform::object_is_player(digger) ? platform::player_inventory(digger) : std::nullopt;
    for (const platform::StackValue& stack : list->second) {
        if (stack.empty()) continue;
        const platform::StackValue left = inv ? platform::add_to_list(*inv, "main", stack) : stack;
        if (!left.empty()) platform::spawn_dropped_item(pos, left);
    }
}

void make_public(const platform::NodeMeta& meta) {
    // The label is written first because it needs the owner's name, which the next line clears. An
    // empty owner is what makes is_owner true for everyone.
    platform::set_text(meta, "info_text", platform::get_text(meta, "owner") + "'s old bones");
    platform::set_text(meta, "owner", "");
}

}  // namespace

// Without a player this is true only for public bones, so callers that must have a player have to
// test for one themselves.
bool is_owner(const platform::Position& pos, platform::ObjectHandle player) {
    const std::string owner = platform::get_text(platform::node_meta(pos), "owner");
    return owner.empty() || (player && owner == platform::object_player_name(player));
}

void node() {
    platform::NodeDef def;
    def.description = "Bones";
    def.face_textures = {"bones_top.png",  "bones_bottom.png", "bones_side.png",
                         "bones_side.png", "bones_rear.png",   "bones_front.png"};
    def.param2_mode = "facedir";
    def.groups = {{"dig_immediate", 2}};
    platform::NodeSoundSet sounds;
    sounds.footstep = platform::SoundSpec{"default_gravel_footstep", 0.5};
    sounds.dug = platform::SoundSpec{"default_gravel_footstep", 1.0};
    def.sounds = default_().node_sound_dirt_defaults(sounds);

    // A dig by the world (no player) never takes bones that still hold items.
    def.allow_dig = [](const platform::Position& pos, platform::ObjectHandle player) {
        // Empty bones may be dug by anyone, the world included.
        if (main_is_empty(pos)) return true;
        // The player test is needed besides is_owner, which answers true for public bones even
        // when there is no player.
        return player && is_owner(pos, player);
    };
    def.on_dug = [](const platform::Position& pos, const platform::NodeRecord&, const platform::NodeMetaSnapshot& meta,
                    platform::ObjectHandle digger) { hand_out_contents(pos, meta, digger); };
    // The number returned is how many items may move: the full count for the owner or for public
    // bones, 0 to refuse.
    def.allow_inventory_move = [](const platform::Position& pos, const platform::InventoryMove& move,
                                  platform::ObjectHandle player) { return is_owner(pos, player) ? move.count : 0; };
    // Nobody may put items in, not even the owner; the bones only give out.
    def.allow_inventory_put = [](const platform::Position&, const std::string&, int, const platform::StackValue&,
                                 platform::ObjectHandle) { return 0; };
    def.allow_inventory_take = [](const platform::Position& pos, const std::string&, int,
                                  const platform::StackValue& stack,
                                  platform::ObjectHandle player) { return is_owner(pos, player) ? stack.count : 0; };
    // Once the last item is taken, owned bones turn public and lose their form. Bones that are
    // already public, or that still hold something, are left as they are.
    def.on_inventory_take = [](const platform::Position& pos, const std::string&, int, const platform::StackValue&,
                               platform::ObjectHandle) {
        const platform::NodeMeta meta = platform::node_meta(pos);
        if (platform::get_text(meta, "owner").empty() || !main_is_empty(pos)) return;
        make_public(meta);
        platform::set_text(meta, "form", "");
    };
    // Returning true runs the timer for another period, returning false ends it. For a death at
    // game time 500 and a share time of 1200, the bones go public at the first run with a game
    // time of 1700 or more.
    def.on_timer = [](const platform::Position& pos, double) {
        // Read at each run, so a changed setting also applies to bones whose timer is still
        // running.
        const double share = share_time();
        // Ends the timer without touching the owner, so these bones stay private until they are
        // emptied.
        if (share == 0) return false;
        const platform::NodeMeta meta = platform::node_meta(pos);
        if (static_cast<double>(platform::game_time()) >=
            static_cast<double>(platform::get_integer(meta, "time")) + share) {
            make_public(meta);
            return false;
        }
        return true;
    };
    platform::define_node("bones:bones", std::move(def));
}

}  // namespace mods::bones_files
