// What creative mode changes in digging and placing; decided once, while the module loads.
#include <string>
#include <vector>

#include "mods/creative/creative.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/item_behaviour.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods::creative_parts {

namespace {

using platform::ObjectHandle;
using platform::StackValue;

platform::ItemDef creative_hand() {
    platform::ItemDef hand;
    hand.item_kind = "none";
    hand.wield_image = "wieldhand.png";
    hand.wield_scale = {1, 1, 2.5};
    hand.range = 10;
    platform::ToolCaps caps;
    caps.punch_interval = 0.5;
    caps.max_drop_level = 3;
    // Ratings 1, 2 and 3 all map to 0.5 in each of these groups, so a node rated 1 takes no longer
    // than one rated 3. A group missing from this list gets no digging entry for the hand.
    for (const char* group : {"crumbly", "cracky", "snappy", "choppy", "oddly_breakable_by_hand"})
        caps.dig_caps[group] = platform::DigCap{{{1, 0.5}, {2, 0.5}, {3, 0.5}}, 0, 3};
    caps.damage_groups = {{"fleshy", 10}};
    hand.tool_caps = caps;
    return hand;
}

// One of each drop the digger does not hold yet; nothing for diggers that are not players.
void hand_out_missing(const platform::Position&, const std::vector<StackValue>& drops, ObjectHandle digger) {
    // The handle is tested first, so object_is_player is not asked about an empty one.
    if (!digger || !platform::object_is_player(digger)) return;
    const auto inv = platform::player_inventory(digger);
    if (!inv) return;
    for (const StackValue& drop : drops) {
        // Only the name is used, so a drop of several items hands out a single one. The list is
        // looked up anew for each drop, so a repeated name is skipped once the first has been
        // added.
        const std::string name = platform::stack_name(drop);
        if (!platform::list_contains(*inv, "main", name)) platform::add_to_list(*inv, "main", name);
    }
}

}  // namespace

void hand_and_digging() {
    // An unset setting counts as off, and then none of the three registrations below happens.
    if (!platform::read_setting_bool("creative_mode").value_or(false)) return;
    platform::define_item(":", creative_hand());
    platform::on_node_placed([](const platform::Position&, const platform::NodeRecord&, ObjectHandle,
                                const platform::NodeRecord&, const StackValue&) { return true; });
    platform::set_node_drops_handler(hand_out_missing);
}

}  // namespace mods::creative_parts
