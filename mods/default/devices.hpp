#pragma once
// The base nodes that hold text or items or work on their own: the sign, the chests and the
// furnace. default_files::nodes() registers them last.

namespace mods::default_nodes {

void register_sign();
void register_chests();
void register_furnace();

}  // namespace mods::default_nodes
