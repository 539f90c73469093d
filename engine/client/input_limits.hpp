#pragma once
// The most a client may send in one message. Longer input is refused whole: nothing of it is
// handled or kept.
#include <cstddef>
#include <string>

#include "platform/screen_records.hpp"

namespace engine {

inline constexpr std::size_t max_chat_line_bytes = 2000;
inline constexpr std::size_t max_form_field_bytes = 65536;        // one field's name or text
inline constexpr std::size_t max_form_submission_bytes = 262144;  // all fields of one submission

// Why a submission is too large to take, or "" when it is within the limits.
std::string oversized_form_fields(const platform::FormFields& fields);

}  // namespace engine
