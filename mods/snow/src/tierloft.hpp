#pragma once
// The four winter materials offered to the saw-cutting package, when it is installed.

namespace mods::snow_files {

void tierloft();

}  // namespace mods::snow_files
