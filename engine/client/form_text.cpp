/*
 * Splits form text into elements and works with the default texts of their fields. element_spans
 * finds the arguments as offsets into the text; form_elements copies them out, while
 * fill_placeholders uses the offsets to replace parts and keep everything else unchanged.
 * Arguments stay escaped until field_texts unescapes them, after the splitting, so an escaped ";"
 * or "]" cannot end an argument.
 */
#include "engine/client/form_text.hpp"

#include <optional>
#include <utility>

namespace engine {

namespace {

bool is_separator(char c) { return c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

namespace {

// An element's kind and where each of its arguments lies in the form text.
struct ElementSpan {
    std::string kind;
    // Offsets into the very text that was scanned, without the separators around them.
    std::vector<std::pair<std::size_t, std::size_t>> args;  // [begin, end)
};

// For "field[a;b;c]" the bracket is at 5 and the arguments are [6,7), [8,9) and [10,11); scanning
// goes on at 12, after the closing bracket.
std::vector<ElementSpan> element_spans(std::string_view form) {
    std::vector<ElementSpan> elements;
    std::size_t i = 0;
    while (i < form.size()) {
        while (i < form.size() && is_separator(form[i])) ++i;
        const std::size_t open = form.find('[', i);
        if (open == std::string_view::npos) break;
        ElementSpan element{std::string(form.substr(i, open - i)), {}};
        std::size_t arg_begin = open + 1;
        bool closed = false;
        for (i = open + 1; i < form.size(); ++i) {
            const char c = form[i];
            // Steps over the escaped character so it cannot act as syntax. A backslash at the very
            // end has nothing to escape and counts as ordinary text.
            if (c == '\\' && i + 1 < form.size()) {
                ++i;
            } else if (c == ';') {
                element.args.emplace_back(arg_begin, i);
                arg_begin = i + 1;
            } else if (c == ']') {
                // The last argument ends here, so even "x[]" has one argument, an empty one.
                element.args.emplace_back(arg_begin, i);
                closed = true;
                ++i;
                break;
            }
        }
        if (!closed) break;
        elements.push_back(std::move(element));
    }
    return elements;
}

// The argument holding the default text of a text field or area, if the element has one.
std::optional<std::size_t> default_text_arg(const std::string& kind, std::size_t arg_count) {
    // The same shapes as in field_texts; the two must agree, or placeholders would be filled in a
    // different argument from the one submitted.
    if ((kind == "field" || kind == "textarea") && arg_count >= 5) return 4;
    if (kind == "field" && arg_count == 3) return 2;
    return std::nullopt;
}

// Each unescaped "${key}" in the text replaced by value(key); an unclosed "${" stays.
void append_filled(std::string& out, std::string_view text,
                   const std::function<std::string(std::string_view key)>& value) {
    std::size_t i = 0;
    while (i < text.size()) {
        // An escape is copied as its two characters, so the output remains valid form text and
        // "\${" is not taken for a placeholder.
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text.substr(i, 2);
            i += 2;
            continue;
        }
        const std::size_t end = text.substr(i).starts_with("${") ? text.find('}', i + 2) : std::string_view::npos;
        if (end == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        // In "${ab}" the brace is at 4, so the key has 4 - 0 - 2 = 2 characters. The value goes in
        // as it is and is not scanned again; escaping it is up to the caller.
        out += value(text.substr(i + 2, end - i - 2));
        i = end + 1;
    }
}

}  // namespace

std::vector<FormElement> form_elements(std::string_view form) {
    std::vector<FormElement> elements;
    for (const ElementSpan& span : element_spans(form)) {
        FormElement element{span.kind, {}};
        for (const auto& [begin, end] : span.args) element.args.emplace_back(form.substr(begin, end - begin));
        elements.push_back(std::move(element));
    }
    return elements;
}

std::string escape_form_text(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '[' || c == ']' || c == ';' || c == ',' || c == '$') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string unescape_form_text(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

platform::FormFields field_texts(std::string_view form) {
    platform::FormFields fields;
    for (const FormElement& e : form_elements(form)) {
        const bool placed = (e.kind == "field" || e.kind == "textarea") && e.args.size() >= 5;
        const bool short_field = e.kind == "field" && e.args.size() == 3;
        // The long shape has its name at 2 and text at 4, the short one at 0 and 2. When a name
        // occurs twice, the later element wins.
        if (placed) fields[unescape_form_text(e.args[2])] = unescape_form_text(e.args[4]);
        else if (short_field) fields[unescape_form_text(e.args[0])] = unescape_form_text(e.args[2]);
    }
    return fields;
}

std::string fill_placeholders(std::string_view form, const std::function<std::string(std::string_view key)>& value) {
    std::string filled;
    filled.reserve(form.size());
    std::size_t done = 0;
    for (const ElementSpan& element : element_spans(form)) {
        const auto arg = default_text_arg(element.kind, element.args.size());
        if (!arg) continue;
        const auto [begin, end] = element.args[*arg];
        // Copies the stretch since the last replaced argument unchanged; this relies on the spans
        // coming in text order.
        filled += form.substr(done, begin - done);
        append_filled(filled, form.substr(begin, end - begin), value);
        done = end;
    }
    filled += form.substr(done);
    return filled;
}

}  // namespace engine
