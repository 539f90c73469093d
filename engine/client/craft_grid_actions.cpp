// The craft grid as a client uses it: the preview, filling the grid and taking the result.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/client/action_support.hpp"
#include "engine/client/craft_taking.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/craft/server_craft.hpp"
#include "engine/inventory/list_ops.hpp"
#include "engine/inventory/stack_rules.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/util/itemstring.hpp"
#include "platform/craft_records.hpp"

namespace engine {

namespace {

constexpr std::string_view grid_list = "craft";
constexpr std::string_view preview_list = "craftpreview";
// Both the row length and the number of rows, so fill_grid asks for at least 9 cells.
constexpr int grid_width = 3;

// Null when the player has no list of that name; the lookup does not create one. The pointer leads
// into the player's own inventory, so writes through it take effect at once.
InventoryList* list_of(PlayerRecord& player, std::string_view name) {
    const auto it = player.inventory.find(name);
    return it == player.inventory.end() ? nullptr : &it->second;
}

std::pair<platform::CraftResult, platform::CraftRemainder> grid_result(Server& server, const InventoryList& grid) {
    const ServerScope scope(server);
    return craft(server, platform::CraftQuery{"normal", grid_width, grid});
}

// Reads the stored preview without working it out again, so a caller that changed the grid must
// call refresh_craft_preview first.
std::string preview_text(PlayerRecord& player) {
    const InventoryList* preview = list_of(player, preview_list);
    const bool empty = !preview || preview->empty() || preview->front().empty();
    return empty ? "nothing" : format_itemstring(preview->front());
}

// The stack a grid cell names: "" or "-" is empty; nothing for text that names no defined item.
std::optional<platform::StackValue> cell_stack(Server& server, const std::string& cell, std::string& error) {
    if (cell.empty() || cell == "-") return platform::StackValue{};
    const auto parsed = parse_itemstring(cell);
    if (!parsed) {
        error = "\"" + cell + "\" is not an item";
        return std::nullopt;
    }
    platform::StackValue stack = resolved(server.registry(), *parsed);
    // The check uses the name that `resolved` gives, so the error may show another name than the
    // one typed. An empty stack passes, as it needs no definition.
    if (!stack.empty() && !server.registry().item(stack.name)) {
        error = "unknown item " + stack.name;
        return std::nullopt;
    }
    return stack;
}

// Puts what a grid held into the player's "main", dropping what does not fit at the player's
// feet; "" when the grid was empty, else "; ITEMS went back to main" and "; ITEMS dropped".
std::string return_to_main(Server& server, PlayerRecord& player, const InventoryList& stacks) {
    InventoryList* main = list_of(player, "main");
    std::string back, dropped;
    const auto add_to = [](std::string& text, const platform::StackValue& stack) {
        text += (text.empty() ? "" : ", ") + format_itemstring(stack);
    };
    for (const platform::StackValue& stack : stacks) {
        if (stack.empty()) continue;
        // What did not fit. Without a main list that is the whole stack, which then drops
        // entirely.
        const platform::StackValue left =
            main ? add_stack(*main, stack, max_stack_of(server.registry(), stack.name)) : stack;
        // Part or all of the stack went in. With 10 offered and 4 left over, 6 are reported as
        // back in main and the 4 are dropped below.
        if (left.count < stack.count) {
            platform::StackValue kept = stack;
            kept.count -= left.empty() ? 0 : left.count;
            add_to(back, kept);
        }
        if (left.empty()) continue;
        add_to(dropped, left);
        const ServerScope scope(server);
        spawn_dropped_item(server, player.position, left);
    }
    std::string out;
    if (!back.empty()) out += "; " + back + " went back to main";
    if (!dropped.empty()) out += "; " + dropped + " dropped";
    return out;
}

}  // namespace

// Writes the result of the current grid into the first cell of the preview list. It only shows the
// result: the grid is left as it is, and craft_once works the recipe out again. A player without a
// preview list is skipped, and a missing grid clears the preview.
void refresh_craft_preview(Server& server, PlayerRecord& player) {
    InventoryList* preview = list_of(player, preview_list);
    if (!preview || preview->empty()) return;
    const InventoryList* grid = list_of(player, grid_list);
    preview->front() = grid ? grid_result(server, *grid).first.item : platform::StackValue{};
    // An empty result is replaced by a default stack, so nothing else it may carry stays in the
    // preview cell.
    if (preview->front().empty()) preview->front() = {};
}

namespace {

// Set while a player's craft preview is being refreshed, so a change made meanwhile does not
// start another refresh.
struct CraftPreviewRefresh {
    bool running = false;
};

// Holds the flag raised for one scope and lowers it on every way out, exceptions included. Copying
// is deleted because the copy's destructor would lower the flag while the first guard still
// stands.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

void craft_preview_follows_lists(Server& server, std::string_view player_name) {
    auto& refresh = server.module_table<CraftPreviewRefresh>();
    PlayerRecord* player = server.objects().player_by_name(player_name);
    // The flag must be tested before the guard is made: a nested guard would lower it on leaving,
    // while the outer refresh is still running.
    if (!player || refresh.running) return;
    const RunningFlag running(refresh.running);
    refresh_craft_preview(server, *player);
}

CraftStep craft_once(Server& server, PlayerRecord& player,
                     const std::function<bool(const platform::StackValue&)>& put) {
    InventoryList* grid = list_of(player, grid_list);
    if (!grid) return CraftStep::no_recipe;
    auto [result, remainder] = grid_result(server, *grid);
    if (result.item.empty()) return CraftStep::no_recipe;
    // The result is handed over before the grid is touched, so a refusal here leaves the
    // ingredients in place.
    if (!put(result.item)) return CraftStep::no_room;
    // The recipe may leave more or fewer entries than the grid has cells, so the old size is kept
    // to restore it below.
    const std::size_t size = grid->size();
    // Entries beyond the grid, copied out before the move below takes the list: with 9 cells and
    // 11 entries, the last 2. The min keeps the start within the list when there are fewer entries
    // than cells.
    std::vector<platform::StackValue> left_over(remainder.items.begin() + std::min(size, remainder.items.size()),
                                                remainder.items.end());
    *grid = std::move(remainder.items);
    resize_list(*grid, static_cast<int>(size));
    // Replacements of stacks that were not used up go into the grid, else into main, else
    // they drop at the player's feet.
    for (platform::StackValue stack : left_over) {
        if (stack.empty()) continue;
        const int max = max_stack_of(server.registry(), stack.name);
        // Each add_stack returns what is still without a place, and that becomes the input of the
        // next choice.
        stack = add_stack(*grid, stack, max);
        if (InventoryList* main = list_of(player, "main"); main && !stack.empty()) stack = add_stack(*main, stack, max);
        if (!stack.empty()) {
            const ServerScope scope(server);
            spawn_dropped_item(server, player.position, stack);
        }
    }
    // Follows the last change to the grid, so the preview shows what the next craft would give.
    refresh_craft_preview(server, player);
    return CraftStep::made;
}

namespace actions {

ActionResult fill_grid(Server& server, std::string_view name, const std::vector<std::vector<std::string>>& rows) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    InventoryList* grid = list_of(*player, grid_list);
    if (!grid || grid->size() < static_cast<std::size_t>(grid_width * grid_width))
        return ActionResult::refused("player " + player->name + " has no 3x3 craft grid");
    if (rows.size() > static_cast<std::size_t>(grid_width)) return ActionResult::refused("the craft grid has 3 rows");

    // The new content is built aside and every cell is checked first, so a refusal leaves grid and
    // main as they were. Rows and cells not given stay empty, as do cells past the ninth in a
    // larger grid.
    InventoryList cells(grid->size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].size() > static_cast<std::size_t>(grid_width))
            return ActionResult::refused("a row of the craft grid has 3 cells");
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            std::string error;
            const auto stack = cell_stack(server, rows[row][column], error);
            if (!stack) return ActionResult::refused(error);
            // Cells are stored row by row: row 1, column 2 is index 1 * 3 + 2 = 5.
            cells[row * grid_width + column] = *stack;
        }
    }
    // The grid takes the new cells before the old stacks move to main, so the list being returned
    // is no longer part of the inventory.
    InventoryList earlier = std::exchange(*grid, std::move(cells));
    const std::string returned = return_to_main(server, *player, earlier);
    refresh_craft_preview(server, *player);
    return ActionResult::done("craft preview: " + preview_text(*player) + returned);
}

ActionResult craft(Server& server, std::string_view name, int count) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    if (count < 1) return ActionResult::refused("the craft count must be at least 1");
    InventoryList* main = list_of(*player, "main");
    if (!main) return ActionResult::refused("player " + player->name + " has no main list");

    refresh_craft_preview(server, *player);
    std::vector<platform::StackValue> made;  // what went into main, one entry per kind
    // Takes a stack whole or not at all, as craft_once expects of `put`. If main can hold only 2
    // more of a kind and the result is 4, nothing is added and the answer is false.
    const auto into_main = [&](const platform::StackValue& stack) {
        const int max = max_stack_of(server.registry(), stack.name);
        if (room_for(*main, stack, max) < stack.count) return false;
        add_stack(*main, stack, max);
        for (auto& kind : made) {
            if (!same_kind(kind, stack)) continue;
            // This total serves the message alone and may exceed the largest stack of the item.
            kind.count += stack.count;
            return true;
        }
        made.push_back(stack);
        return true;
    };
    CraftStep step = CraftStep::made;
    // Stops at the first step that makes nothing. Asked for 5 with ingredients for 2, it crafts
    // twice and the third step answers no_recipe.
    for (int i = 0; i < count && step == CraftStep::made; ++i) step = craft_once(server, *player, into_main);
    // Only a run that made nothing is refused; fewer crafts than asked for still count as done,
    // and the message lists what was made.
    if (made.empty())
        return ActionResult::refused(step == CraftStep::no_room ? "no room in main for the craft result"
                                                                : "the craft grid makes nothing");
    std::string message = player->name + " crafted";
    for (std::size_t i = 0; i < made.size(); ++i) message += (i ? ", " : " ") + format_itemstring(made[i]);
    if (step == CraftStep::no_room) message += "; main has no room for more";
    return ActionResult::done(std::move(message));
}

}  // namespace actions

}  // namespace engine
