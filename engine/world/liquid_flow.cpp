/*
 * Spreads liquids with a queue of cells, each due at a numbered round. Node writes and committed
 * regions put the affected cells in the queue; the server step starts rounds by elapsed time and
 * hands due cells to Flow, which works out the new content from the neighbours and writes it. A
 * cell that needs a block not yet loaded is parked under that block and released when it arrives.
 * Queue, traits, mode and budget live in one LiquidState per server, and the queue is restored at
 * start and can be stored again.
 */
#include "engine/world/liquid_flow.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/content/registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/map/map.hpp"
#include "engine/map/region_commit.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/mapgen/chunk_generator.hpp"
#include "engine/storage/world_database.hpp"
#include "engine/util/serialized_table.hpp"

namespace engine {

namespace {

constexpr const char* stored_queue_key = "liquid_queue";

// Above, below, then the four sides.
constexpr std::array<NodePos, 6> around{{{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
// Indices into `around`, so they must follow its order; the sides run from first_side to 5.
constexpr int up = 0, down = 1, first_side = 2;

struct Cell {
    platform::ContentId id = content_ignore;
    std::uint8_t param2 = 0;
    bool loaded = true;  // beyond the world's limits counts as loaded (and solid)
};

// Tells two kinds of missing cell apart: outside the world is loaded and ignored, so no cell waits
// for it, while an absent block gives loaded = false and makes the caller park.
Cell read(Map& map, const NodePos& p) {
    if (!in_world(p)) return {};
    const MapBlock* b = map.block_at(p);
    if (!b) return {content_ignore, 0, false};
    const int i = local_index(p);
    return {b->content[i], b->param2[i], true};
}

// Whether liquid L falls into the cell: it is floodable, or L's own flowing form.
bool takes_falling(const LiquidTraits& traits, const Cell& c, platform::ContentId liquid) {
    const LiquidTrait& t = traits.of(c.id);
    // A source below does not count, so liquid resting on one still spreads sideways.
    return t.role == LiquidRole::floodable || (t.role == LiquidRole::flowing && t.flowing == liquid);
}

int finite_amount(const LiquidTrait& t, std::uint8_t param2) {
    if (t.role == LiquidRole::source) return finite_full_amount;
    // A flowing cell holds at least 1 and never a full amount, whatever its param2: a stored 0
    // counts as 1.
    return std::clamp(param2 & 0x0f, 1, finite_full_amount - 1);
}

class Flow {
public:
    explicit Flow(Server& server)
        : server_(server), map_(server.map()), state_(liquid_state(server)), traits_(state_.traits) {}

    void update(const NodePos& p) {
        if (state_.finite) update_finite(p);
        else update_classic(p);
    }

private:
    // Reads the cell's six neighbours; false (the cell parked until that block comes) when one
    // is not loaded.
    bool read_around(const NodePos& p, std::array<Cell, 6>& n) {
        for (int d = 0; d < 6; ++d) {
            n[d] = read(map_, p + around[d]);
            // Parking under the first absent block is enough: once released, the cell is read
            // afresh and can be parked again for another one.
            if (!n[d].loaded) {
                state_.queue.park(block_containing(p + around[d]), p);
                return false;
            }
        }
        return true;
    }

    // Gathers the highest level the neighbours offer and then sets this cell to match. Sources and
    // solid cells are left as they are; they only influence the cells around them.
    void update_classic(const NodePos& p) {
        const Cell self = read(map_, p);
        if (!self.loaded) return state_.queue.park(block_containing(p), p);
        const LiquidTrait& own = traits_.of(self.id);
        if (own.role == LiquidRole::solid || own.role == LiquidRole::source) return;
        const bool flowing = own.role == LiquidRole::flowing;
        std::array<Cell, 6> n;
        if (!read_around(p, n)) return;

        int best = 0;  // the level the neighbours feed, 0 for none
        platform::ContentId best_liquid = content_ignore;
        int sources = 0;
        const auto offer = [&](int level, platform::ContentId liquid) {
            // Only a strictly higher level wins, so on a tie between liquids the first one offered
            // stays: above comes first, then the sides in the order of `around`.
            if (level > best) {
                best = level;
                best_liquid = liquid;
            }
        };
        // A flowing cell listens only to its own liquid, while a floodable one takes whichever
        // liquid offers most.
        const auto fits = [&](const LiquidTrait& t) { return !flowing || t.flowing == own.flowing; };
        // Liquid from above feeds a full level however low its own level is, so a falling column
        // does not thin out.
        if (const LiquidTrait& t = traits_.of(n[up].id); traits_.is_liquid(n[up].id) && fits(t))
            offer(liquid_full_level, t.flowing);
        for (int d = first_side; d < 6; ++d) {
            const LiquidTrait& t = traits_.of(n[d].id);
            if (!traits_.is_liquid(n[d].id) || !fits(t)) continue;
            if (t.role == LiquidRole::source) {
                ++sources;
                offer(liquid_full_level, t.flowing);
                continue;
            }
            const int level = n[d].param2 & liquid_level_mask;
            // A side at level 5 offers 4; one at level 1 would offer 0 and so feeds nothing.
            if (level < 2) continue;
            // Liquid that can fall does not spread sideways.
            const Cell under = read(map_, p + around[d] + around[down]);
            if (under.loaded && takes_falling(traits_, under, t.flowing)) continue;
            offer(level - 1, t.flowing);
        }

        if (!flowing) {
            if (best > 0) put(p, best_liquid, static_cast<std::uint8_t>(best));
            return;
        }
        const LiquidTrait& floor = traits_.of(n[down].id);
        // Renewal turns a flowing cell into a source when at least two side cells are sources of
        // its liquid and the floor is neither air nor flowing liquid. A source above is not
        // counted in `sources`.
        if (sources >= 2 && own.renewable && own.source != content_ignore && n[down].id != content_air &&
            floor.role != LiquidRole::flowing) {
            put(p, own.source, 0);
            return;
        }
        const int level = self.param2 & liquid_level_mask;
        // Fed from higher it rises at once; unfed it recedes a level a round.
        const int next = best > 0 && best >= level ? best : std::max(best, level - 1);
        // Level 0 is never treated as settled: without an offer it falls through and becomes air.
        if (next == level && next > 0) return;
        if (next <= 0) put(p, content_air, 0);
        else put(p, own.flowing, static_cast<std::uint8_t>(next));
    }

    // Conserved liquid: a cell falls whole into a free cell below, tops up its own liquid below,
    // else evens out with the side cells holding at least two eighths less.
    void update_finite(const NodePos& p) {
        const Cell self = read(map_, p);
        if (!self.loaded) return state_.queue.park(block_containing(p), p);
        const LiquidTrait& own = traits_.of(self.id);
        // Floodable cells do nothing in this mode; liquid reaches them only when a liquid cell
        // beside or above them is updated.
        if (!traits_.is_liquid(self.id)) return;
        std::array<Cell, 6> n;
        if (!read_around(p, n)) return;
        const platform::ContentId liquid = own.flowing;
        const int amount = finite_amount(own, self.param2);

        const LiquidTrait& below = traits_.of(n[down].id);
        if (below.role == LiquidRole::floodable) {
            fill(p + around[down], liquid, amount);
            fill(p, liquid, 0);
            return;
        }
        if (below.role == LiquidRole::flowing && below.flowing == liquid) {
            const int under = finite_amount(below, n[down].param2);
            // With a full amount of 8, a cell of 5 above one of 6 moves 2, leaving 3 over 8. When
            // nothing fits, the cell goes on to share with its sides.
            const int moved = std::min(amount, finite_full_amount - under);
            if (moved > 0) {
                fill(p + around[down], liquid, under + moved);
                fill(p, liquid, amount - moved);
                return;
            }
        }
        std::array<int, 4> side{};
        std::array<int, 4> shares{};
        int count = 0, total = amount;
        for (int d = first_side; d < 6; ++d) {
            const LiquidTrait& t = traits_.of(n[d].id);
            int held = -1;
            if (t.role == LiquidRole::floodable) held = 0;
            else if (t.role == LiquidRole::flowing && t.flowing == liquid) held = finite_amount(t, n[d].param2);
            // This drops cells that cannot take part (-1) and those less than 2 lower. Between 3
            // and 2, moving one eighth would only swap the amounts, and the liquid would never
            // rest. A cell holding 1 therefore stays put.
            if (held < 0 || held > amount - 2) continue;
            side[count] = d;
            shares[count] = held;
            total += held;
            ++count;
        }
        if (count == 0) return;
        // An amount of 7 with sides holding 0 and 3 makes 10 for three cells: each gets 3 and one
        // is left over. This cell keeps 4, the empty side gets 3, and the side already at 3 is not
        // written.
        const int each = total / (count + 1);
        int rest = total % (count + 1);
        // Hands out the remainder one eighth per call until it is used up. The cell itself asks
        // first and the sides follow in order, so the shares add up to the total exactly.
        const auto take_rest = [&rest] { return rest > 0 ? (--rest, 1) : 0; };
        const int kept = each + take_rest();
        for (int k = 0; k < count; ++k) {
            const int share = each + take_rest();
            if (share != shares[k]) fill(p + around[side[k]], liquid, share);
        }
        if (kept != amount) fill(p, liquid, kept);
    }

    // Writes `amount` eighths of the liquid: a source when full, air when none.
    void fill(const NodePos& p, platform::ContentId liquid, int amount) {
        if (amount <= 0) return put(p, content_air, 0);
        const LiquidTrait& t = traits_.of(liquid);
        // Param2 is 0 for a source because finite_amount takes its fullness from the role alone.
        if (amount >= finite_full_amount && t.source != content_ignore) return put(p, t.source, 0);
        put(p, liquid, static_cast<std::uint8_t>(std::min(amount, finite_full_amount - 1)));
    }

    // Writes the node; a replaceable node flooded runs its removal callbacks and loses its
    // metadata and timer.
    void put(const NodePos& p, platform::ContentId id, std::uint8_t param2) {
        MapBlock* b = map_.block_at(p);
        if (!b) return;
        const int i = local_index(p);
        const platform::ContentId old = b->content[i];
        // A cell that already holds the result is not written, so settled liquid causes no map
        // writes.
        if (old == id && b->param2[i] == param2) return;
        // True only for a real node being washed away. Air and liquid cells have their content
        // swapped without callbacks, keeping param1.
        const bool flooded = old != id && old != content_air && !traits_.is_liquid(old);
        if (!flooded) {
            map_.write_cell(*b, i, p, {id, b->param1[i], param2});
            return;
        }
        Registry& registry = server_.registry();
        const platform::NodeDef& def = registry.node_def(old);
        const auto on_removing = def.on_removing;  // copies: a callback may redefine the node
        const auto on_removed = def.on_removed;
        // Recorded before the write, since on_removed runs afterwards and needs the node as it
        // was.
        const platform::NodeRecord old_record{registry.node_name(old), b->param1[i], b->param2[i]};
        const platform::Position at = to_position(p);
        if (on_removing) {
            server_.guarded("node removal callback", [&] { on_removing(at); });
            // The callback can change the map, so the block is looked up again before it is
            // touched. The index depends only on the position and stays valid.
            b = map_.block_at(p);
            if (!b) return;
        }
        const auto index = static_cast<std::uint16_t>(i);
        b->meta.erase(index);
        b->timers.erase(index);
        map_.write_cell(*b, i, p, {id, b->param1[i], param2});
        // Runs last, so the callback finds the liquid already in the cell.
        if (on_removed) server_.guarded("node removal callback", [&] { on_removed(at, old_record); });
    }

    Server& server_;
    Map& map_;
    LiquidState& state_;
    const LiquidTraits& traits_;
};

// Queues what a node written at p concerns: itself and the liquids beside it when it is or was a
// liquid or has one beside it, the floodable cells beside a liquid written, and the cells beside
// a liquid above it.
void queue_written(Server& server, LiquidState& state, const NodePos& p, platform::ContentId now,
                   platform::ContentId old_content) {
    LiquidTraits& traits = state.traits;
    traits.refresh(server.registry());
    // Writes made while the generator runs its passes queue nothing.
    if (!traits.any_liquid() || server.chunk_generator().running_passes()) return;
    Map& map = server.map();
    std::array<platform::ContentId, 6> n;
    // A slowest_beside still at 0 after the loop is read as no liquid beside. The 256 is only a
    // starting value for the minimum and is replaced once a liquid is found.
    int slowest_beside = 0, quickest_beside = 256;
    for (int d = 0; d < 6; ++d) {
        n[d] = map.content_at(p + around[d]);
        if (!traits.is_liquid(n[d])) continue;
        const int v = traits.of(n[d]).viscosity;
        slowest_beside = std::max(slowest_beside, v);
        quickest_beside = std::min(quickest_beside, v);
    }
    const bool liquid_now = traits.is_liquid(now), liquid_before = traits.is_liquid(old_content);
    if (!liquid_now && !liquid_before && slowest_beside == 0) return;
    // The written cell is due after the pace of the liquid in it, or else of the liquid that may
    // flow into it.
    const int pace = liquid_now      ? traits.of(now).viscosity
                     : liquid_before ? traits.of(old_content).viscosity
                                     : quickest_beside;
    LiquidQueue& queue = state.queue;
    const std::uint64_t round = queue.round();
    // A solid node written here is not queued itself, but the liquids next to it are, since they
    // may have lost or gained a way to flow.
    if (liquid_now || traits.of(now).role == LiquidRole::floodable) queue.push(p, round + pace);
    for (int d = 0; d < 6; ++d) {
        const LiquidRole role = traits.of(n[d]).role;
        // Each neighbouring liquid keeps its own pace: with viscosity 3 in round 10 it is due in
        // round 13.
        if (traits.is_liquid(n[d])) queue.push(p + around[d], round + traits.of(n[d]).viscosity);
        else if (role == LiquidRole::floodable && liquid_now) queue.push(p + around[d], round + pace);
    }
    // Whether the liquid above can fall may have changed, and with it what it feeds beside it.
    if (traits.is_liquid(n[up])) {
        const std::uint64_t due = round + traits.of(n[up]).viscosity;
        // These cells are queued without looking at their content; an update leaves alone those it
        // does not concern.
        for (int d = first_side; d < 6; ++d) queue.push(p + around[up] + around[d], due);
    }
}

class LiquidMapObserver final : public MapObserver {
public:
    // The state is the server's for its lifetime: held here, no table is looked up per write.
    explicit LiquidMapObserver(Server& server) : server_(server), state_(liquid_state(server)) {}

    void block_arrived(MapBlock& block, bool) override {
        // Blocks arrive often and parked cells may be few, so the cheap test comes before the
        // lookup by position.
        if (state_.queue.has_parked()) state_.queue.unpark(block.pos);
    }

    void node_written(MapBlock& block, int index, const NodePos& p, platform::ContentId old_content,
                      std::uint8_t) override {
        // The block already holds the new content at this point; the content it replaced is known
        // only from old_content.
        queue_written(server_, state_, p, block.content[index], old_content);
    }

private:
    Server& server_;
    LiquidState& state_;
};

// A missing setting gives the fallback silently, while an unusable one is logged first. The number
// must fill the whole text, so "0.5s" is refused, and from_chars also reads "inf" and "nan", which
// the finite test turns away.
double setting_number(Server& server, const char* key, double fallback, double lowest, double highest) {
    const auto text = server.settings().get(key);
    if (!text) return fallback;
    double value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    if (ec == std::errc() && stop == end && std::isfinite(value) && value >= lowest && value <= highest) return value;
    server.log().write("error", std::string("setting ") + key + " = \"" + *text + "\" is not usable (a number from " +
                                    number_text(lowest) + " to " + number_text(highest) + "); " +
                                    number_text(fallback) + " is used");
    return fallback;
}

}  // namespace

LiquidState& liquid_state(Server& server) { return server.module_table<LiquidState>(); }

void start_liquids(Server& server) {
    LiquidState& state = liquid_state(server);
    LiquidBudget& budget = state.budget;
    // The values already in the budget serve as the fallbacks, so the defaults are stated only
    // where the budget is defined.
    budget.round_seconds = setting_number(server, "liquid_update", budget.round_seconds, 0.01, 60);
    budget.cells = static_cast<std::size_t>(
        setting_number(server, "liquid_step_cells", static_cast<double>(budget.cells), 1, 1e7));
    // The setting is in milliseconds but the budget in seconds: a setting of 5 is stored as 0.005.
    budget.seconds = setting_number(server, "liquid_step_ms", budget.seconds * 1000, 0.1, 1000) / 1000;
    const auto stored = server.database().read_value(stored_queue_key);
    if (!stored) return;
    if (const std::size_t skipped = state.queue.read_text(*stored))
        server.log().write("error", "the stored liquid queue has " + std::to_string(skipped) +
                                        " unreadable lines; those cells are left as they are");
}

bool store_liquids(Server& server) {
    WorldDatabase& db = server.database();
    LiquidState& state = liquid_state(server);
    // A world that never had flowing liquid keeps no entry; one that could not be read is kept as stored.
    if (db.is_protected_value(stored_queue_key)) return true;
    // An empty queue is still written over an existing entry; otherwise the old cells would come
    // back at the next start.
    if (state.queue.empty() && !db.read_value(stored_queue_key)) return true;
    return db.write_value(stored_queue_key, state.queue.to_text());
}

std::unique_ptr<MapObserver> liquid_map_observer(Server& server) { return std::make_unique<LiquidMapObserver>(server); }

// Call this after the region has reached the map: the buffer only tells which cells were written,
// and their content is read back from the map.
void queue_region_written(Server& server, const platform::VoxelBuffer& buffer) {
    const RegionLayout l = RegionLayout::of(buffer);
    if (!buffer_is_consistent(buffer, l)) return;
    const platform::ContentList& written = buffer.staged ? *buffer.staged : buffer.content;
    // Cells are matched to ids by index alone, so a list of another length cannot be used.
    if (written.size() != buffer.content.size()) return;
    const auto& ids = written.raw();
    const NodePos origin = block_origin(l.lo);
    Map& map = server.map();
    LiquidState& state = liquid_state(server);
    LiquidTraits& traits = state.traits;
    traits.refresh(server.registry());
    if (!traits.any_liquid() || server.chunk_generator().running_passes()) return;
    // Most commits hold no liquid and touch none: the lists and the shell around the box are
    // looked at before any cell's neighbours.
    const auto holds_liquid = [&](const std::vector<platform::ContentId>& list) {
        return std::any_of(list.begin(), list.end(), [&](platform::ContentId id) { return traits.is_liquid(id); });
    };
    // Liquid in either list is enough to go on, whether it is in the staged cells or in the
    // buffer's content.
    if (!holds_liquid(ids) && !holds_liquid(buffer.content.raw())) {
        const NodePos far = origin + NodePos{int(l.sx) - 1, int(l.sy) - 1, int(l.sz) - 1};
        bool beside = false;
        for (int z = origin.z - 1; z <= far.z + 1 && !beside; ++z)
            for (int y = origin.y - 1; y <= far.y + 1 && !beside; ++y) {
                const bool inner_row = z >= origin.z && z <= far.z && y >= origin.y && y <= far.y;
                // Rows that pass through the box need only their two end cells: for x from 0 to 15
                // the walk starts at -1 and steps 17 to 16. Rows outside the box are walked cell
                // by cell.
                for (int x = origin.x - 1; x <= far.x + 1; x += inner_row ? far.x - origin.x + 2 : 1)
                    if (traits.is_liquid(map.content_at({x, y, z}))) {
                        beside = true;
                        break;
                    }
            }
        if (!beside) return;
    }
    std::size_t i = 0;
    // x runs fastest, then y, then z, so that i stays in step with the order of the list.
    for (std::int64_t z = 0; z < l.sz; ++z)
        for (std::int64_t y = 0; y < l.sy; ++y)
            for (std::int64_t x = 0; x < l.sx; ++x, ++i) {
                if (ids[i] == content_ignore) continue;
                const NodePos p{origin.x + int(x), origin.y + int(y), origin.z + int(z)};
                const platform::ContentId now = map.content_at(p);
                // The earlier content is not known here, so air stands in for it; liquids next to
                // the cell are found and queued all the same.
                if (now != content_ignore) queue_written(server, state, p, now, content_air);
            }
}

void run_liquid_updates(Server& server, double dtime) {
    LiquidState& state = liquid_state(server);
    state.last_step_cells = 0;
    LiquidQueue& queue = state.queue;
    if (queue.pending_count() == 0) {
        // Time spent with nothing to do is not saved up, so cells queued later wait a full round.
        state.since_round = 0;
        return;
    }
    state.since_round += dtime;
    // A round cut short by the budget goes on in this step without waiting, while its time keeps
    // counting towards the next one.
    if (!queue.round_unfinished()) {
        // Sums of dtime drift: ten steps of 0.1 add up to slightly less than 1, and without the
        // tolerance the round would start a step late.
        constexpr double tolerance = 1e-9;
        if (state.since_round < state.budget.round_seconds - tolerance) return;
        // At most one round starts per step: a slow step does not bring a burst of rounds.
        state.since_round = std::min(state.since_round - state.budget.round_seconds, state.budget.round_seconds);
        queue.advance();
        // Read only when a round starts, so the cells of one round are all updated by the same
        // rules.
        state.finite = server.settings().get_bool("liquid_finite").value_or(false);
    }
    state.traits.refresh(server.registry());
    Flow flow(server);
    using clock = std::chrono::steady_clock;
    const auto deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(state.budget.seconds));
    std::size_t worked = 0;
    NodePos p;
    // The count is tested before popping: the other way round, a cell would leave the queue
    // without being updated. Cells left over stay queued for the next step.
    while (worked < state.budget.cells && queue.pop_due(p)) {
        flow.update(p);
        ++worked;
        // The clock is read only after every 16 cells to keep its cost low, so a step may overrun
        // its time by the work of up to 16 cells.
        if (worked % 16 == 0 && clock::now() >= deadline) break;
    }
    state.last_step_cells = worked;
}

}  // namespace engine
