// Compatibility functions of the circuits core kept for the four-port devices.
#include "mods/master-zintra/duvidiz/zintra.hpp"

namespace mods::duvidiz_files {

void legacy() {}

} // namespace mods::duvidiz_files
