// The shared creative list and the trash slot, and the page that shows them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "mods/creative/creative.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/time.hpp"

namespace mods {

namespace {

using platform::Inventory;
using platform::ObjectHandle;
using platform::StackValue;

// One page is the 4 by 6 grid that set_creative_form draws for the creative list, so the two must
// change together.
constexpr int page_size = 24;

// The callbacks ask this each time they run instead of keeping an answer from load time. An unset
// setting counts as off.
bool creative_on() { return platform::read_setting_bool("creative_mode").value_or(false); }

// The cast drops the fraction, so 3.0 prints as "3", where std::to_string on the double would give
// "3.000000".
std::string whole(double n) { return std::to_string(static_cast<long long>(n)); }

std::vector<std::string> creative_names() {
    std::vector<std::string> names;
    for (const auto& [name, def] : platform::all_item_defs()) {
        // An item needs a description to be listed, and a nonzero not_in_creative_inventory rating
        // keeps it out.
        if (def->description.empty() || def->groups.get("not_in_creative_inventory") != 0) continue;
        names.push_back(name);
    }
    // Sorting by name fixes the order of the pages, whatever order the registry is walked in.
    std::sort(names.begin(), names.end());
    return names;
}

platform::DetachedInventoryDef creative_list_def() {
    platform::DetachedInventoryDef def;
    def.allow_inventory_move = [](const Inventory&, const platform::InventoryMove& move, ObjectHandle) {
        return creative_on() ? move.count : 0;
    };
    // Nothing can be put into this list, because all players share it; unwanted items go to the
    // trash slot instead.
    def.allow_inventory_put = [](const Inventory&, const std::string&, int, const StackValue&, ObjectHandle) {
        return 0;
    };
    def.allow_inventory_take = [](const Inventory&, const std::string&, int, const StackValue&, ObjectHandle) {
        return creative_on() ? -1 : 0;
    };
    def.on_inventory_take = [](const Inventory&, const std::string&, int, const StackValue& stack,
                               ObjectHandle player) {
        platform::write_log("action", platform::object_player_name(player) + " takes " +
                                          platform::debug_text(platform::Value(stack.name)) +
                                          " from creative inventory");
    };
    return def;
}

platform::DetachedInventoryDef trash_def() {
    platform::DetachedInventoryDef def;
    def.allow_inventory_put = [](const Inventory&, const std::string&, int, const StackValue& stack, ObjectHandle) {
        return creative_on() ? stack.count : 0;
    };
    // Overwriting the slot with an empty stack is what destroys the item, and it frees the single
    // slot for the next one.
    def.on_inventory_put = [](const Inventory& inv, const std::string& list, int slot, const StackValue&,
                              ObjectHandle) { platform::set_slot(inv, list, slot, StackValue{}); };
    return def;
}

void fill_creative_list() {
    const Inventory inv = platform::open_detached_inventory("creative", creative_list_def());
    const std::vector<std::string> names = creative_names();
    // The list gets one slot per name before anything is added, so there is room for each item.
    platform::set_list_size(inv, "main", static_cast<int>(names.size()));
    for (const std::string& name : names) platform::add_to_list(inv, "main", platform::make_stack(name));
    creative_inventory().creative_inventory_size = static_cast<int>(names.size());
}

// Skips a run of at least one character of `chars` at `at`, then `end`; false when they are not there.
bool skip_run(std::string_view text, std::size_t& at, std::string_view chars, char end) {
    const std::size_t from = at;
    while (at < text.size() && chars.find(text[at]) != std::string_view::npos) ++at;
    // An empty run fails, and the length is checked before text[at] is read. On failure `at` may
    // already have moved, so callers must give up on that element. On success it stands just past
    // `end`: "12.5,3" with ',' moves it from 0 to 5.
    if (at == from || at >= text.size() || text[at] != end) return false;
    ++at;
    return true;
}

// The start index of the first creative list element in the text: the prefix, two pairs
// "N,N;" of digits and points, then digits and "]". Nothing when no element has that shape.
std::optional<long long> start_in(std::string_view form) {
    constexpr std::string_view prefix = "list[detached:creative;main;";
    constexpr std::string_view number = "0123456789.";
    // The search resumes one character after the last match, so an element with the wrong shape is
    // passed over and a later one can still count.
    for (std::size_t found = form.find(prefix); found != std::string_view::npos; found = form.find(prefix, found + 1)) {
        std::size_t at = found + prefix.size();
        const std::size_t digits_at = [&] {
            for (int pair = 0; pair < 2; ++pair)
                if (!skip_run(form, at, number, ',') || !skip_run(form, at, number, ';')) return std::string_view::npos;
            return at;
        }();
        if (digits_at == std::string_view::npos || !skip_run(form, at, "0123456789", ']')) continue;
        // Here `at` is one past the "]", hence the minus 1. For
        // "list[detached:creative;main;0.3,0.5;4,6;48]" the digits are "48".
        const std::string_view digits = form.substr(digits_at, at - 1 - digits_at);
        // Longer numbers would risk std::stoll throwing on overflow, so they fall back to the
        // first page.
        if (digits.size() > 12) return 0;
        return std::stoll(std::string(digits));
    }
    return std::nullopt;
}

// The current page is not stored anywhere else: it is read back from the player's own form text.
// Without a paging field the index stays where it was, and the form is simply set again.
void turn_page(ObjectHandle player, const platform::FormFields& fields) {
    const int size = creative_inventory().creative_inventory_size;
    long long start = start_in(platform::inventory_form(player)).value_or(0);
    if (fields.count("creative_prev")) start -= page_size;
    if (fields.count("creative_next")) start += page_size;
    // A step past either end is undone. With 50 items, "next" from 48 gives 72 and returns to 48,
    // and "prev" from 0 gives -24 and returns to 0.
    if (start < 0) start += page_size;
    if (start >= size) start -= page_size;
    // This catches what one step back cannot mend, such as an empty list, where 0 >= 0 has just
    // turned the index into -24.
    if (start < 0 || start >= size) start = 0;
    creative_inventory().set_creative_form(player, static_cast<int>(start), static_cast<double>(start / page_size + 1));
}

}  // namespace

void CreativeInventoryTable::set_creative_form(ObjectHandle player, int start, double page) const {
    // This rounds up to whole pages: 48 items give 47/24 + 1 = 2.96, so 2 pages, and 49 items give
    // exactly 3.
    const double pages = std::floor((creative_inventory_size - 1) / static_cast<double>(page_size) + 1);
    // start_in parses the creative list element written here to find the page again, so its
    // prefix, its two number pairs and the closing "]" must keep the shape expected there.
    platform::set_inventory_form(player,
                                 "size[13,7.5]list[current_player;main;5,3.5;8,4;]list[current_player;craft;8,0;3,3;]"
                                 "list[current_player;craftpreview;12,1;1,1;]list[detached:creative;main;0.3,0.5;4,6;" +
                                     std::to_string(start) + "]label[2.0,6.55;" + whole(std::floor(page)) + "/" +
                                     whole(pages) +
                                     "]button[0.3,6.5;1.6,1;creative_prev;<<]button[2.7,6.5;1.6,1;creative_next;>>]"
                                     "label[5,1.5;Trash:]list[detached:creative_trash;main;5,2;1,1;]");
}

namespace creative_parts {

void inventory() {
    const Inventory trash = platform::open_detached_inventory("creative_trash", trash_def());
    platform::set_list_size(trash, "main", 1);
    // The registry is read just once, when the filling runs. Filling right here would miss the
    // items that are registered later in loading.
    platform::call_later(0, fill_creative_list);
    platform::on_player_join([](ObjectHandle player) {
        if (creative_on()) creative_inventory().set_creative_form(player, 0, 1);
    });
    platform::on_form_fields([](ObjectHandle player, const std::string&, const platform::FormFields& fields) {
        if (creative_on()) turn_page(player, fields);
        return false;
    });
}

}  // namespace creative_parts

}  // namespace mods
