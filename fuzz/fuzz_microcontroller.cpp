// The microcontroller's programs: each input is a program, stored in a fresh device of the
// running game and run as a change of its inputs would; delayed code runs in the steps after.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_game.hpp"
#include "mods/master-zintra/duvidiz_microcontroller/microcontroller.hpp"
#include "platform/node_metadata.hpp"
#include "platform/voxel_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace yc = mods::microcontroller;
    auto& game = fuzz::Game::get();
    const platform::Position pos{4, 12, 4};
    platform::write_node(pos, {platform::NodeName("air")});
    platform::write_node(pos, {platform::NodeName(std::string(yc::node_prefix) + "0000")});
    platform::set_text(platform::node_meta(pos), "code", fuzz::text_of(data, size));
    yc::yc_reset(pos);
    yc::update_yc(pos);
    game.step(1.0);
    return 0;
}
