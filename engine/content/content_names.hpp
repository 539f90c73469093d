#pragma once
// Rules for the names under which content is defined.
#include <string_view>

namespace engine {

// A definition's name with its leading ':' removed: ":default:book" -> "default:book", ":" -> "".
inline std::string_view definition_name(std::string_view name) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    return name;
}

// Whether a name can be stored and written in an ItemString: no blanks or control bytes.
inline bool is_storable_name(std::string_view name) {
    for (unsigned char c : name) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

}  // namespace engine
