/*
 * Gives item and node definitions their word-valued fields as small typed values instead of free
 * strings. Each set pairs an enum with a word array, and ClosedSet converts between them by
 * position, so the two must keep the same order. The macro brings the enumerators into each
 * struct, which lets several sets have their own `none`.
 */
#pragma once
// The closed sets of words in item and node definitions.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/closed_set.hpp"

namespace platform {

// An ItemKind made without a value is `none`, the first entry; "tool" stands at index 3 and so
// reads as ItemKindId::tool.
enum class ItemKindId : std::uint8_t { none, node, craft, tool };
struct ItemKind : ClosedSet<ItemKind, ItemKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(ItemKind)
    static constexpr std::array<std::string_view, 4> words{"none", "node", "craft", "tool"};
};

// A new kind needs its word at the same index in DrawKind::words and a larger array size. With the
// size raised but the word forgotten, the last entry would be an empty word.
enum class DrawKindId : std::uint8_t {
    normal,
    nodebox,
    plantlike,
    allfaces_optional,
    glasslike,
    liquid,
    flowingliquid,
    torchlike,
    signlike,
    fencelike,
    raillike,
    airlike
};
struct DrawKind : ClosedSet<DrawKind, DrawKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(DrawKind)
    static constexpr std::array<std::string_view, 12> words{
        "normal",        "nodebox",   "plantlike", "allfaces_optional", "glasslike", "liquid",
        "flowingliquid", "torchlike", "signlike",  "fencelike",         "raillike",  "airlike"};
};

enum class Param1ModeId : std::uint8_t { none, light };
struct Param1Mode : ClosedSet<Param1Mode, Param1ModeId> {
    PLATFORM_CLOSED_SET_MEMBERS(Param1Mode)
    static constexpr std::array<std::string_view, 2> words{"none", "light"};
};

enum class Param2ModeId : std::uint8_t { none, facedir, wallmounted, flowingliquid };
struct Param2Mode : ClosedSet<Param2Mode, Param2ModeId> {
    PLATFORM_CLOSED_SET_MEMBERS(Param2Mode)
    static constexpr std::array<std::string_view, 4> words{"none", "facedir", "wallmounted", "flowingliquid"};
};

enum class LiquidKindId : std::uint8_t { none, source, flowing };
struct LiquidKind : ClosedSet<LiquidKind, LiquidKindId> {
    PLATFORM_CLOSED_SET_MEMBERS(LiquidKind)
    static constexpr std::array<std::string_view, 3> words{"none", "source", "flowing"};
};

}  // namespace platform
