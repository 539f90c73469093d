#pragma once
// The old table format of saved regions, read as data by a bounded parser of its own:
//   return { {<ref>, <ref>, ...}, {<ref>, <ref>}, {x = 1, y = 0, z = 2}, {name = "..."}, ... }
// where a reference {k} stands for the k-th table of the list. Nothing in the text is run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mods::plotwright_parts {

// The largest old-format text read.
inline constexpr std::size_t max_old_text = std::size_t{64} << 20;

struct OldNode {
    double x = 0, y = 0, z = 0;
    std::string name;
    std::optional<double> param1, param2;
};

// The entries that table 1 lists, in order; nothing when the text does not fit the format or
// an entry is incomplete.
std::optional<std::vector<OldNode>> read_old_schematic(std::string_view text);

}  // namespace mods::plotwright_parts
