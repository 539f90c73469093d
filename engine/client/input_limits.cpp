/*
 * Measures a form submission against the byte limits and words the refusal, stopping at the first
 * field that is too long.
 */
#include "engine/client/input_limits.hpp"

#include <algorithm>

namespace engine {

std::string oversized_form_fields(const platform::FormFields& fields) {
    std::size_t total = 0;
    for (const auto& [key, text] : fields) {
        // Exactly the limit still passes. The message quotes at most 64 bytes of the name, which
        // may itself be the oversized part.
        if (key.size() > max_form_field_bytes || text.size() > max_form_field_bytes)
            return "the form field \"" + key.substr(0, 64) +
                   "\" is too long: " + std::to_string(std::max(key.size(), text.size())) + " bytes, at most " +
                   std::to_string(max_form_field_bytes);
        total += key.size() + text.size();
    }
    if (total > max_form_submission_bytes)
        return "the form submission is too long: " + std::to_string(total) + " bytes, at most " +
               std::to_string(max_form_submission_bytes);
    return {};
}

}  // namespace engine
