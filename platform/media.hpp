/*
 * Describes sounds, textures, boxes and colours as small value types. Kinds are closed sets that
 * pair an enum with its spelled words, and defaults are written as the word. Optional parts stay
 * absent until set, which differs from being present with default values.
 */
#pragma once
// Sounds, textures and drawn shapes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/closed_set.hpp"
#include "platform/geometry.hpp"

namespace platform {

struct SoundSpec {
    std::string name;  // "" = silence
    double gain = 1.0;
    friend bool operator==(const SoundSpec&, const SoundSpec&) = default;
};

// An absent sound differs from a present one named "": the latter is explicit silence, and the two
// compare unequal.
struct NodeSoundSet {
    std::optional<SoundSpec> footstep;
    std::optional<SoundSpec> dig;
    std::optional<SoundSpec> dug;
    std::optional<SoundSpec> place;
    friend bool operator==(const NodeSoundSet&, const NodeSoundSet&) = default;
};

// Frames stacked top to bottom in one image.
enum class AnimationKindId : std::uint8_t { vertical_frames };
struct AnimationKind : ClosedSet<AnimationKind, AnimationKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(AnimationKind)
    static constexpr std::array<std::string_view, 1> words{"vertical_frames"};
};

struct TextureAnimation {
    AnimationKind kind = "vertical_frames";
    int frame_width = 16;
    int frame_height = 16;
    double length = 1.0;
    friend bool operator==(const TextureAnimation&, const TextureAnimation&) = default;
};

// A texture file name with optional "^" modifiers, or its animated form.
struct TextureSpec {
    std::string name;
    std::optional<TextureAnimation> animation;
    bool backface_culling = true;

    TextureSpec() = default;
    TextureSpec(std::string n) : name(std::move(n)) {}
    // Without this overload a literal would need two user-defined conversions, through
    // std::string, and would not convert implicitly. The pointer must not be null.
    TextureSpec(const char* n) : name(n) {}
    TextureSpec(std::string n, TextureAnimation anim, bool culling = true)
        : name(std::move(n)), animation(anim), backface_culling(culling) {}

    // Looks at the name alone, so an animation without a name still counts as empty.
    bool empty() const { return name.empty(); }
    friend bool operator==(const TextureSpec&, const TextureSpec&) = default;
};

enum class BoxKindId : std::uint8_t { fixed, wallmounted, leveled };
// The words follow the enumerators' order: leveled is 2 and words[2]. A new kind goes into both at
// the same position, with the array size raised.
struct BoxKind : ClosedSet<BoxKind, BoxKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(BoxKind)
    static constexpr std::array<std::string_view, 3> words{"fixed", "wallmounted", "leveled"};
};

struct BoxSpec {
    BoxKind kind = "fixed";
    std::vector<Box> fixed;
    std::optional<Box> wall_top;
    std::optional<Box> wall_bottom;
    std::optional<Box> wall_side;
};

struct Colour {
    // Alpha comes first: {128, 255, 0, 0} is red at alpha 128.
    int a = 255, r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace platform
