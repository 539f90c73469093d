// Stored blocks: the input is a block's body; its checksum is added here so that the decoder's
// every part is reached. A block that decodes is put into the running game, which runs over it
// for a moment (timers, objects, neighbours) before it is unloaded again.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/map/block_codec.hpp"
#include "engine/map/byte_stream.hpp"
#include "engine/map/map.hpp"
#include "fuzz/fuzz_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& game = fuzz::Game::get();
    engine::Server& server = game.server();
    std::string stored(fuzz::text_of(data, size));
    engine::ByteWriter sum;
    sum.u64(engine::fnv1a64(stored));
    stored += sum.bytes();

    const engine::BlockPos pos{3, 1, -2};
    auto block = std::make_unique<engine::MapBlock>(engine::MapBlock::Unfilled{});
    if (!engine::decode_block_into(stored, pos, server.registry(), *block)) return 0;
    if (server.map().block(pos)) server.map().unload_block(pos);
    server.map().add_new_block(std::move(block));
    for (int i = 0; i < 3; ++i) game.step(0.5);
    server.map().unload_block(pos);
    return 0;
}
