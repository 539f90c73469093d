#pragma once
// The server's periodic node actions as the runner needs them: their node and neighbour
// lists as content id sets, rebuilt when the registry changes, and the time each has waited.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "engine/map/map.hpp"
#include "engine/world/content_id_set.hpp"
#include "platform/world_records.hpp"

namespace engine {

class Registry;

// A loaded block that holds some of a set's nodes, and how many.
struct HoldingBlock {
    BlockPos pos;
    MapBlock* block;
    std::int64_t count;
};

// A rule's pass under way: begun when its interval has passed, it walks the rule's listed
// blocks in position order over the steps of the next interval. A pass not running holds
// nothing else (it is a new RulePass).
struct RulePass {
    bool running = false;
    bool begun = false;      // a block has been visited: `last` holds it
    BlockPos last{};         // the last block visited
    double elapsed = 0;      // seconds of the steps the pass has had
    std::int64_t total = 0;  // the rule's listed nodes when it began
    std::int64_t done = 0;   // listed nodes of the blocks visited
};

struct CompiledRule {
    // The rule's own copy: actions may add rules, which moves the registry's list.
    decltype(platform::PeriodicNodeAction::action) action;
    double interval = 1;
    int chance = 1;
    ContentIdSet nodes;
    ContentIdSet neighbors;
    bool needs_neighbor = false;  // the rule gave a neighbour list
};

// Owned by the server (one per server, kept as its table).
struct PeriodicRuleState {
    std::vector<CompiledRule> rules;  // by registration index
    std::vector<double> waited;       // seconds since each rule's last pass began
    std::vector<RulePass> passes;     // by registration index
    // Per rule, the loaded blocks that hold its nodes, in position order; kept up to date from
    // the map's log of changed blocks (`indexed` false: to be built afresh). The block pointers
    // and counts are valid whenever the log has just been read.
    std::vector<std::vector<HoldingBlock>> holding;
    // Per rule with a neighbour list, the same for the blocks holding one of its neighbours.
    std::vector<std::vector<HoldingBlock>> holding_neighbors;
    bool indexed = false;

    // Rebuilds the sets when rules, definitions, aliases or content ids changed.
    void refresh(Registry& registry);

private:
    std::uint64_t revision_ = 0;
    std::size_t content_count_ = 0;
    bool built_ = false;
};

}  // namespace engine
