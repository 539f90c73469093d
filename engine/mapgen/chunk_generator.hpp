#pragma once
// The engine's map generator. A block that is neither loaded nor stored is made together
// with the rest of its 80x80x80 chunk: terrain from the map-generator roles, the registered
// ore scatters, then, for a chunk never generated before, the game's chunk passes
// (on_chunk_generated, on_chunk_generated_in_buffer) in registration order with the chunk's
// seed, and the chunk is lit once they are done. Nothing the generator writes runs node
// callbacks.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/map/block_pos.hpp"
#include "engine/mapgen/chunk_area.hpp"
#include "engine/mapgen/chunk_buffer.hpp"
#include "engine/mapgen/generator_inputs.hpp"
#include "platform/world_records.hpp"

namespace engine {
class Server;
}

namespace engine::mapgen {

class ChunkGenerator {
public:
    // The generator's name when the setting mg_name is not given.
    static constexpr const char* default_name = "v6";

    // Becomes the server's map's block source for its lifetime.
    explicit ChunkGenerator(Server& server);
    ~ChunkGenerator();
    ChunkGenerator(const ChunkGenerator&) = delete;
    ChunkGenerator& operator=(const ChunkGenerator&) = delete;

    // The generator's start: runs the on_mapgen_init handlers once, with the generator name
    // from the setting mg_name. Later calls do nothing. The first chunk starts it at the latest.
    void start();
    bool started() const { return started_; }

    // Loads the chunk holding the block. Its blocks come from memory or storage where they
    // exist; the others get the chunk's terrain and ores. Only a chunk none of whose blocks
    // was stored, and that was not generated in this run, gets its chunk passes.
    void emerge_chunk(BlockPos bp);

    // Generated in this run, or found with stored blocks.
    bool is_generated(const ChunkArea& area) const { return generated_.contains(key_of(area)); }
    // Chunks that got their passes in this run.
    std::uint64_t chunks_generated() const { return chunks_generated_; }
    // While the game's chunk passes run: their writes are part of the generated land.
    bool running_passes() const { return passes_on_.has_value(); }

    using BufferPass = std::function<void(platform::VoxelBuffer& chunk, const platform::Position& min,
                                          const platform::Position& max, std::uint64_t seed)>;
    // Runs a pass on the chunk min..max in a buffer: the generator's own while it makes that
    // chunk (brought in step with what earlier passes wrote), else one loaded from the map. What
    // the pass stages is committed (commit_region_lit) when it returns.
    void run_buffer_pass(const BufferPass& pass, const platform::Position& min, const platform::Position& max,
                         std::uint64_t seed);

private:
    static std::uint64_t key_of(const ChunkArea& area);
    const GeneratorInputs& inputs();
    // Terrain and ores of the chunk into the buffer.
    void make_nodes(const ChunkArea& area, ChunkBuffer& into);
    void run_chunk_passes(const ChunkArea& area);

    Server& server_;
    bool started_ = false;
    std::unordered_set<std::uint64_t> generated_;
    std::uint64_t chunks_generated_ = 0;
    GeneratorInputs inputs_;
    std::optional<std::uint64_t> inputs_revision_;  // the registry revision inputs_ were resolved at
    ChunkBuffer chunk_;
    std::optional<ChunkArea> passes_on_;  // the chunk whose passes run now
    bool buffer_in_use_ = false;
};

}  // namespace engine::mapgen
