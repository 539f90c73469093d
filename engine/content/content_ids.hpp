#pragma once
#include "platform/world_records.hpp"

namespace engine {

// Fixed ids; every other name is interned on first use, defined or not.
inline constexpr platform::ContentId content_air = 0;
inline constexpr platform::ContentId content_ignore = 1;

}  // namespace engine
