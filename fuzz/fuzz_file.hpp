#pragma once
// Writes an input to a file of the game's world directory, and clears what a reader kept aside.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline void write_file(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Removes every file of `dir` whose name starts with `stem` (the input and its copies kept aside).
inline void remove_files(const std::filesystem::path& dir, const std::string& stem) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().starts_with(stem)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace fuzz
