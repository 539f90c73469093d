#include "engine/client/form_text.hpp"

namespace engine {

namespace {

bool is_separator(char c) { return c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::vector<FormElement> form_elements(std::string_view form) {
    std::vector<FormElement> elements;
    std::size_t i = 0;
    while (i < form.size()) {
        while (i < form.size() && is_separator(form[i])) ++i;
        const std::size_t open = form.find('[', i);
        if (open == std::string_view::npos) break;
        FormElement element{std::string(form.substr(i, open - i)), {std::string()}};
        bool closed = false;
        for (i = open + 1; i < form.size(); ++i) {
            const char c = form[i];
            if (c == '\\' && i + 1 < form.size()) {
                element.args.back() += c;
                element.args.back() += form[++i];
            } else if (c == ';') {
                element.args.emplace_back();
            } else if (c == ']') {
                closed = true;
                ++i;
                break;
            } else {
                element.args.back() += c;
            }
        }
        if (!closed) break;
        elements.push_back(std::move(element));
    }
    return elements;
}

std::string unescape_form_text(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        if (placed) fields[unescape_form_text(e.args[2])] = unescape_form_text(e.args[4]);
        else if (short_field) fields[unescape_form_text(e.args[0])] = unescape_form_text(e.args[2]);
    }
    return fields;
}

std::string fill_placeholders(std::string_view form, const std::function<std::string(std::string_view key)>& value) {
    std::string filled;
    filled.reserve(form.size());
    std::size_t i = 0;
    while (i < form.size()) {
        const std::size_t start = form.find("${", i);
        const std::size_t end = start == std::string_view::npos ? start : form.find('}', start + 2);
        if (end == std::string_view::npos) {
            filled += form.substr(i);
            break;
        }
        filled += form.substr(i, start - i);
        filled += value(form.substr(start + 2, end - start - 2));
        i = end + 1;
    }
    return filled;
}

} // namespace engine
