#pragma once
// State that players and entities share: what they are attached to and how they are animated.
#include <string>

#include "platform/geometry.hpp"
#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace engine {

// Where an object rides on another; parent 0 = not attached. The offset and rotation are kept
// as given and interpreted by the simulation.
struct Attachment {
    platform::ObjectHandle parent;
    std::string bone;
    platform::Vector offset;
    platform::Vector rotation;

    bool attached() const { return static_cast<bool>(parent); }
};

struct AnimationState {
    platform::FrameRange frames;
    double speed = 0;  // frames per second
    double blend = 0;
};

// Armour that an object has before anything sets it: plain living flesh.
inline platform::GroupRatings default_armour() { return platform::GroupRatings{{"fleshy", 100}}; }

}  // namespace engine
