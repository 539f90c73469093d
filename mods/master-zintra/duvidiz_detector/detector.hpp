#pragma once
// The player detector and the node detector: signal sources that look at the world once a
// second and keep the name they look for in their metadata.
#include "platform/geometry.hpp"

namespace mods::detector {

inline constexpr const char* GET_COMMAND = "GET";

bool object_detector_scan(const platform::Position& pos);
bool node_detector_scan(const platform::Position& pos);
void object_detector_make_form(const platform::Position& pos);
void node_detector_make_form(const platform::Position& pos);

void define_object_detector();
void define_node_detector();

}  // namespace mods::detector

namespace mods {
void load_duvidiz_detector();
}
