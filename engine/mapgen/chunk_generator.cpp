#include "engine/mapgen/chunk_generator.hpp"

#include <array>
#include <memory>
#include <string>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/core/settings.hpp"
#include "engine/light/light.hpp"
#include "engine/map/map.hpp"
#include "engine/map/map_block.hpp"
#include "engine/map/voxel_region.hpp"
#include "engine/mapgen/chunk_blocks.hpp"
#include "engine/mapgen/terrain.hpp"
#include "engine/storage/world_database.hpp"

namespace engine::mapgen {
namespace {

platform::Position corner(NodePos p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)};
}

std::string generator_name(const Settings& settings) {
    const auto name = settings.get("mg_name");
    if (!name || name->find_first_not_of(" \t") == std::string::npos) return ChunkGenerator::default_name;
    return *name;
}

}  // namespace

ChunkGenerator::ChunkGenerator(Server& server) : server_(server) {
    server_.map().set_block_source([this](BlockPos bp) { emerge_chunk(bp); });
}

ChunkGenerator::~ChunkGenerator() { server_.map().set_block_source({}); }

std::uint64_t ChunkGenerator::key_of(const ChunkArea& area) {
    const auto index = [](int min) {
        const int k = (min - ChunkArea::origin_offset) / ChunkArea::side;  // exact: min is a chunk corner
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(k)) & 0x1FFFFF;
    };
    return (index(area.min().x) << 42) | (index(area.min().y) << 21) | index(area.min().z);
}

void ChunkGenerator::start() {
    if (started_) return;
    started_ = true;
    ServerScope scope(server_);
    platform::MapGeneratorParams params;
    params.mgname = generator_name(server_.settings());
    const auto& handlers = server_.hooks().mapgen_init;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const auto handler = handlers[i];  // a copy: handlers may register more
        server_.guarded("map generator start handler", [&] { handler(params); });
    }
}

const GeneratorInputs& ChunkGenerator::inputs() {
    Registry& registry = server_.registry();
    if (inputs_revision_ != registry.revision()) {
        inputs_ = resolve_generator_inputs(registry);
        inputs_revision_ = registry.revision();
    }
    return inputs_;
}

void ChunkGenerator::make_nodes(const ChunkArea& area, ChunkBuffer& into) {
    const GeneratorInputs& in = inputs();
    const std::uint64_t world_seed = server_.world_state().seed;
    into.begin(area);
    generate_terrain(world_seed, area, in.roles, into.content(), into.param2());
    scatter_ores(chunk_seed(world_seed, area.min()), area, in.ores, into.content(), into.param2());
}

void ChunkGenerator::emerge_chunk(BlockPos bp) {
    start();  // before anything of the chunk is looked at: start handlers may load blocks too
    const ChunkArea area = chunk_of_block(bp);
    Map& map = server_.map();

    std::array<int, blocks_per_chunk> missing{};  // numbers in chunk_blocks order
    std::size_t missing_count = 0;
    bool stored = false;
    const auto blocks = chunk_blocks(area);
    {
        WorldDatabase::Batch reads(server_.database());  // the chunk's blocks in one read transaction
        for (int i = 0; i < blocks_per_chunk; ++i) {
            const BlockPos& b = blocks[static_cast<std::size_t>(i)];
            if (!block_in_world(b) || map.block(b)) continue;
            if (map.load_block(b) || map.is_unreadable(b)) {
                stored = true;
                continue;
            }
            missing[missing_count++] = i;
        }
        reads.commit();
    }
    if (missing_count == 0) return;

    // A chunk seen before only gets back the blocks it lost; its passes ran long ago.
    const bool fresh = !stored && !is_generated(area);
    ChunkBuffer nested;  // for a chunk made while a pass works on the generator's buffer
    ChunkBuffer& made = buffer_in_use_ ? nested : chunk_;
    make_nodes(area, made);
    for (std::size_t k = 0; k < missing_count; ++k) {
        auto block = std::make_unique<MapBlock>(MapBlock::Unfilled{});  // the copy fills it whole
        block->pos = blocks[static_cast<std::size_t>(missing[k])];
        copy_into_block(area, made.content(), made.param2(), *block);
        made.made_block(missing[k], map.add_new_block(std::move(block)));
    }
    generated_.insert(key_of(area));
    if (!fresh) return;

    ++chunks_generated_;
    // The passes see the chunk unlit (writes into it cost no light work); it is lit once after.
    run_chunk_passes(area);
    settle_light(server_);
    // What the passes wrote into the new blocks is generation, not play: no stored player's
    // item depends on blocks never stored, so the periodic save spreads them out.
    for (std::size_t i = 0; i < missing_count; ++i)
        if (MapBlock* block = map.block(blocks[static_cast<std::size_t>(missing[i])])) block->goes_with_players = false;
}

void ChunkGenerator::run_buffer_pass(const BufferPass& pass, const platform::Position& min,
                                     const platform::Position& max, std::uint64_t seed) {
    // The generator's buffer serves the chunk whose passes run now, unless another chunk was
    // made into it meanwhile or a pass works on it already.
    const bool own = passes_on_ && !buffer_in_use_ && chunk_.area().min() == passes_on_->min() &&
                     corner(passes_on_->min()) == min && corner(passes_on_->max()) == max;
    platform::VoxelBuffer loaded;
    platform::VoxelBuffer& buffer = own ? chunk_.synced(server_.map()) : loaded;
    if (!own) load_region(server_.map(), loaded, min, max);
    buffer_in_use_ |= own;
    struct Release {
        bool& in_use;
        bool own;
        ~Release() {
            if (own) in_use = false;
        }
    } release{buffer_in_use_, own};
    pass(buffer, min, max, seed);
    if (buffer.staged || buffer.light_changed) commit_region_lit(server_, buffer);
    buffer.staged.reset();
}

void ChunkGenerator::run_chunk_passes(const ChunkArea& area) {
    ServerScope scope(server_);
    const std::optional<ChunkArea> outer = passes_on_;  // a pass may make another chunk
    passes_on_ = area;
    struct Restore {
        std::optional<ChunkArea>& on;
        std::optional<ChunkArea> was;
        ~Restore() { on = was; }
    } restore{passes_on_, outer};
    const platform::Position min = corner(area.min()), max = corner(area.max());
    const std::uint64_t seed = chunk_seed(server_.world_state().seed, area.min());
    const auto& passes = server_.hooks().chunk_generated;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const auto pass = passes[i];  // a copy: a pass may register more
        server_.guarded("chunk generated handler", [&] { pass(min, max, seed); });
    }
}

}  // namespace engine::mapgen
