#pragma once
// Creative mode: an inventory page listing one of every item, a hand that digs anything
// common in half a second, placing that keeps the placed item, and digging that hands each
// missing drop straight to the digger.
#include "platform/objects_records.hpp"

namespace mods {

struct CreativeInventoryTable {
    int creative_inventory_size = 0;  // items in the creative list; 0 until it is filled

    // Shows the creative page from list index `start` as the player's inventory page.
    void set_creative_form(platform::ObjectHandle player, int start, double page) const;
};

CreativeInventoryTable& creative_inventory();

void load_creative();

namespace creative_parts {
// The two detached inventories, the deferred filling, the join and paging handlers.
void inventory();
// The hand, the placing hook and the drop hand-out, when creative mode is on at load.
void hand_and_digging();
}  // namespace creative_parts

}  // namespace mods
