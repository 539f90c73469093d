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

} // namespace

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

void ChunkGenerator::make_nodes(const ChunkArea& area) {
    const GeneratorInputs& in = inputs();
    const std::uint64_t world_seed = server_.world_state().seed;
    generate_terrain(world_seed, area, in.roles, content_, param2_);
    scatter_ores(chunk_seed(world_seed, area.min()), area, in.ores, content_, param2_);
}

void ChunkGenerator::emerge_chunk(BlockPos bp) {
    start();  // before anything of the chunk is looked at: start handlers may load blocks too
    const ChunkArea area = chunk_of_block(bp);
    Map& map = server_.map();

    std::array<BlockPos, blocks_per_chunk> missing{};
    std::size_t missing_count = 0;
    bool stored = false;
    {
        WorldDatabase::Batch reads(server_.database());  // the chunk's blocks in one read transaction
        for (const BlockPos& b : chunk_blocks(area)) {
            if (!block_in_world(b) || map.block(b)) continue;
            if (map.load_block(b) || map.is_unreadable(b)) {
                stored = true;
                continue;
            }
            missing[missing_count++] = b;
        }
        reads.commit();
    }
    if (missing_count == 0) return;

    // A chunk seen before only gets back the blocks it lost; its passes ran long ago.
    const bool fresh = !stored && !is_generated(area);
    make_nodes(area);
    for (std::size_t i = 0; i < missing_count; ++i) {
        auto block = std::make_unique<MapBlock>(MapBlock::Unfilled{});  // the copy fills it whole
        block->pos = missing[i];
        copy_into_block(area, content_, param2_, *block);
        map.add_new_block(std::move(block));
    }
    generated_.insert(key_of(area));
    if (!fresh) return;

    ++chunks_generated_;
    settle_light(server_);  // the new blocks are lit before the passes look at them
    run_chunk_passes(area);
}

void ChunkGenerator::run_chunk_passes(const ChunkArea& area) {
    ServerScope scope(server_);
    const platform::Position min = corner(area.min()), max = corner(area.max());
    const std::uint64_t seed = chunk_seed(server_.world_state().seed, area.min());
    const auto& passes = server_.hooks().chunk_generated;
    const bool outer = !running_passes_;  // a pass may emerge another chunk
    running_passes_ = true;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const auto pass = passes[i];  // a copy: a pass may register more
        server_.guarded("chunk generated handler", [&] { pass(min, max, seed); });
    }
    if (outer) running_passes_ = false;
}

} // namespace engine::mapgen
