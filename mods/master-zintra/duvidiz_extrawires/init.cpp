// The extra wires: crossover, T-junction, corner, the vertical family and the crystal block.
#include "mods/master-zintra/devices.hpp"
#include "mods/master-zintra/duvidiz_extrawires/extrawires.hpp"

namespace mods {

void load_duvidiz_extrawires() {
    extrawires_files::crossover();
    extrawires_files::tjunction();
    extrawires_files::corner();
    extrawires_files::vertical();
    extrawires_files::mesewire();
}

}  // namespace mods
