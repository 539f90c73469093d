#pragma once
// Team land: only a team's own players change nodes near its flags.

namespace mods {

void load_zov_protect();

}  // namespace mods
