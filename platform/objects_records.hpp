#pragma once
// Handles to live objects, what players point at and the keys they hold.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/closed_set.hpp"
#include "platform/geometry.hpp"
#include "platform/media.hpp"

namespace platform {

// A handle to a live player or entity; valid while the object exists. id 0 = nothing.
struct ObjectHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

struct PointedTarget {
    enum class Kind { nothing, node, object };
    Kind kind = Kind::nothing;
    Position under;
    Position above;
    ObjectHandle object;

    static PointedTarget at_node(Position under, Position above) { return {Kind::node, under, above, {}}; }
};

struct ControlState {
    bool up = false, down = false, left = false, right = false;
    bool jump = false, sneak = false, LMB = false;
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

struct PhysicsMultipliers {
    double speed = 1, jump = 1, gravity = 1;
};

struct FrameRange {
    int x = 0, y = 0;
};

// How an object is drawn.
enum class EntityVisualId : std::uint8_t { sprite, cube, mesh, wielditem, upright_sprite };
struct EntityVisual : ClosedSet<EntityVisual, EntityVisualId> {
    PLATFORM_CLOSED_SET_MEMBERS(EntityVisual)
    static constexpr std::array<std::string_view, 5> words{"sprite", "cube", "mesh", "wielditem", "upright_sprite"};
};

// The look and physics of an object; every field optional when changing properties.
struct EntityProperties {
    bool physical = false;
    Box collision_box{};
    EntityVisual visual = "sprite";
    std::string mesh;
    std::vector<TextureSpec> textures;
    Vector visual_size{1, 1, 1};
    double step_height = 0;
};

// A partial set of properties for set_object_properties: only the fields given change.
struct EntityPropertiesChange {
    std::optional<bool> physical;
    std::optional<Box> collision_box;
    std::optional<EntityVisual> visual;
    std::optional<std::string> mesh;
    std::optional<std::vector<TextureSpec>> textures;
    std::optional<Vector> visual_size;
    std::optional<double> step_height;
};

}  // namespace platform
