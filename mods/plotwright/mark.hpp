#pragma once
// The marker entity types "plotwright:pos1" and "plotwright:pos2".

namespace mods::plotwright_parts {

void register_markers();

}  // namespace mods::plotwright_parts
