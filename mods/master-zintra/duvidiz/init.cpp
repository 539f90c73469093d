// The circuits core's entry: its table, then its files in order.
#include "mods/master-zintra/duvidiz/zintra.hpp"
#include "mods/master-zintra/program_runs.hpp"
#include "platform/settings.hpp"

namespace mods {

namespace zintra {
void register_receptor_functions();
}

void load_duvidiz() {
    zintra::zintra();  // the table and its queue exist before any file runs
    // The players' programs' time of a step starts before the queue runs the step's actions.
    zintra::programs::install();
    duvidiz_files::presets();
    duvidiz_files::actionqueue();
    duvidiz_files::internal();
    duvidiz_files::legacy();
    zintra::register_receptor_functions();
    platform::console_line("[OK] Duvidiz");
    duvidiz_files::wires();
    duvidiz_files::services();
}

}  // namespace mods
