// The detector module's entry.
#include "mods/master-zintra/duvidiz_detector/detector.hpp"

namespace mods {

void load_duvidiz_detector() {
    detector::define_object_detector();
    detector::define_node_detector();
}

}  // namespace mods
