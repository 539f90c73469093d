// The note block: plays its note (or the percussion the node below chooses) on each rising edge.
#include <array>

#include "mods/default/default.hpp"
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz/device_support.hpp"
#include "mods/master-zintra/duvidiz_noteblock/noteblock.hpp"
#include "platform/sound.hpp"
#include "mods/common/recipes.hpp"

namespace mods {

namespace zintra {

// The sound the note block at pos plays for a note: the percussion of the node below, or the note.
std::string noteblock_sound(const platform::Position& pos, int param2) {
    // Indexed by param2, so 0 is csharp and 11 is c. Placed blocks store only the index, so a new
    // order here would retune them.
    static constexpr std::array<const char*, 12> notes{"csharp", "d",      "dsharp", "e",      "f", "fsharp",
                                                       "g",      "gsharp", "a",      "asharp", "b", "c"};
    static constexpr std::array<std::array<const char*, 2>, 5> percussion{{{"default:glass", "hihat"},
                                                                           {"default:stone", "kick"},
                                                                           {"default:chest", "snare"},
                                                                           {"default:tree", "crash"},
                                                                           {"default:wood", "litecrash"}}};
    std::string sound;
    // A param2 outside 0 to 11 leaves the sound empty, and only the percussion below can then fill
    // it.
    if (param2 >= 0 && param2 < 12) sound = std::string("duvidiz_noteblock_") + notes[static_cast<std::size_t>(param2)];
    const platform::NodeName below = platform::read_node(pos + platform::Position{0, -1, 0}).name;
    // Runs after the note is chosen, so percussion wins: param2 3 gives the sound ending in "e",
    // but over default:stone it becomes the one ending in "kick". The node names differ, so at
    // most one row matches.
    for (const auto& [node, name] : percussion)
        if (below == node) sound = std::string("duvidiz_noteblock_") + name;
    return sound;
}

void noteblock_play(const platform::Position& pos, int param2) {
    const std::string sound = noteblock_sound(pos, param2);
    // Reached with an empty sound when the note is out of range and the node below has no
    // percussion.
    if (sound.empty()) return;
    platform::SoundPlayParams params;
    params.pos = pos;
    params.gain = 1.0;
    params.max_hear_distance = 32;
    platform::play_sound(sound, params);
}

}  // namespace zintra

void load_duvidiz_noteblock() {
    using namespace zintra;
    const std::string name = "duvidiz_noteblock:noteblock";
    platform::NodeDef def;
    def.description = "Noteblock";
    def.face_textures = {"duvidiz_noteblock.png"};
    def.draw_kind = "allfaces_optional";
    def.visual_scale = 1.3;
    def.param1_mode = "light";
    def.groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}};
    def.sounds = default_().node_sound_wood_defaults();
    // The handlers copy the name, since they outlive this function's local variable.
    def.on_placed = [name](const platform::Position& pos, platform::ObjectHandle, const platform::StackValue&,
                           const platform::PointedTarget&) {
        // Writes param2 as 0 whatever the placing left there, so a new block starts at csharp.
        platform::write_node(pos, {name, 0, 0});
        return false;
    };
    def.on_punch = [name](const platform::Position& pos, const platform::NodeRecord& node, platform::ObjectHandle) {
        // Steps to the next note and wraps: 4 becomes 5, and 11 becomes 12 % 12 = 0. The remainder
        // also brings a stray param2 back into range, as 200 becomes 201 % 12 = 9.
        const int note = (node.param2 + 1) % 12;
        platform::write_node(pos, {name, node.param1, static_cast<std::uint8_t>(note)});
        // Takes the new note directly, because the node record passed in still holds the one
        // before the punch.
        noteblock_play(pos, note);
    };
    Effector effector;
    // Power plays the stored note without moving it on, unlike a punch. Only action_on is set, so
    // the block adds no sound of its own when the power goes.
    effector.action_on = [](const platform::Position& pos, const platform::NodeRecord& node, const Rule&) {
        noteblock_play(pos, node.param2);
    };
    define_circuit_node(name, std::move(def), {{}, std::move(effector), {}});
    const std::string w = "group:zintra_conductor_craftable";
    mods::recipes::shaped(name + " 1", {{"group:wood", "group:wood", "group:wood"},
                                        {w, "default:steel_ingot", w},
                                        {"group:wood", "group:wood", "group:wood"}});
}

}  // namespace mods
