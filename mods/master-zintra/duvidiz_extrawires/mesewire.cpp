// The base crystal block defined anew as a conductor to its six faces, with its lit twin.
#include "mods/default/default.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"

namespace mods {

// Replaces the definition of default:mese with one that conducts to its six neighbours, and adds a
// powered twin that drops the plain block. The old definition's face is read before the
// replacement, so the lookup has to come first. Each twin's conductor names the other, and both
// use the same rules.
void extrawires_files::mesewire() {
    using namespace zintra;
    const auto* base = platform::lookup_node_def("default:mese");
    // Held as a copy, so it stays usable after the definition behind `base` is replaced. The fixed
    // texture serves when the block is not registered or has no faces.
    const platform::TextureSpec face = base && !base->face_textures.empty()
                                           ? base->face_textures.front()
                                           : platform::TextureSpec("default_mese_block.png");
    const Rules rules = rules_of(offsets({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}));
    const std::string powered = "duvidiz_extrawires:mese_powered";

    platform::NodeDef block;
    block.description = "Mese Block";
    block.face_textures = {face};
    block.ground_content = true;
    block.groups = {{"cracky", 1}};
    block.sounds = default_().node_sound_stone_defaults();
    // The leading colon tells the engine to accept a name outside the registering mod's own
    // prefix. It is not part of the name, so the powered twin refers to the block without it.
    define_circuit_node(":default:mese", std::move(block), {{}, {}, off_conductor(powered, rules)});

    platform::NodeDef lit;
    platform::TextureSpec bright = face;
    bright.name += "^[brighten";
    lit.face_textures = {bright};
    lit.ground_content = true;
    lit.groups = {{"cracky", 1}, {"not_in_creative_inventory", 1}};
    lit.sounds = default_().node_sound_stone_defaults();
    lit.drop = std::string("default:mese");
    define_circuit_node(powered, std::move(lit), {{}, {}, on_conductor("default:mese", rules)});
}

}  // namespace mods
