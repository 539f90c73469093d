#pragma once
// The flowers package: its six flowers and the chunk pass that plants them on grassy ground.

namespace mods {

void load_flowers();

namespace flowers_files {
// Registers the flower pass; the base pass, registered earlier, runs before it on every chunk.
void mapgen();
}  // namespace flowers_files

}  // namespace mods
