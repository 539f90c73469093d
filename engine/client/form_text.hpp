#pragma once
// Reading form texts as a client does: the elements, the fields' current text, and the
// ${key} placeholders of forms kept in node metadata.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_records.hpp"

namespace engine {

// One element: its kind and its arguments, split at the unescaped ";" and still escaped.
struct FormElement {
    std::string kind;
    std::vector<std::string> args;
};

// The elements in order. Text between elements other than blanks and ";" is ignored, and an
// element whose closing bracket is missing ends the list.
std::vector<FormElement> form_elements(std::string_view form);

// Text with a backslash before each character that a form reads as syntax: \ [ ] ; , $.
std::string escape_form_text(std::string_view text);
// Text with the form escapes taken out: a backslash keeps the character after it literal.
std::string unescape_form_text(std::string_view text);

// The field names of the form's text fields and text areas with their default texts, which
// is what a client submits for the fields nobody typed into.
platform::FormFields field_texts(std::string_view form);

// The form with each "${key}" in the default text of a text field or area replaced by
// `value(key)`; nowhere else, and never an escaped "\${". An unclosed "${" stays as it is.
std::string fill_placeholders(std::string_view form, const std::function<std::string(std::string_view key)>& value);

}  // namespace engine
