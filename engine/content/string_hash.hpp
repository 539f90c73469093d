#pragma once
// Transparent hashing so string-keyed unordered maps can be searched with a string_view.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace engine
