// The programmable controller's programs: each input is a program, given to a fresh controller
// of the running game as its form would, and run under the controller's budgets; the timed
// interrupts it asks for run in the steps after.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_game.hpp"
#include "mods/master-zintra/duvidiz_ridivozadudor/ridivozadudor.hpp"
#include "platform/voxel_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace lc = mods::ridivozadudor;
    auto& game = fuzz::Game::get();
    const platform::Position pos{-4, 12, 4};
    platform::write_node(pos, {platform::NodeName("air")});
    platform::write_node(pos, {platform::NodeName(std::string(lc::node_prefix) + "0000")});
    lc::program(pos, std::string(fuzz::text_of(data, size)));
    game.step(1.0);
    return 0;
}
