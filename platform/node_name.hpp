#pragma once
// A node name: a handle on an interned, immutable string. Copying one copies a pointer, two
// names are equal exactly when they point at the same string, and the string can be read as a
// `const std::string&` or a `std::string_view`.
//
// Names live in one process-wide pool that only grows: an interned string never moves, never
// changes and is never freed, so a name stays valid with or without a server, after every
// server is gone and during static destruction. The pool is guarded by a mutex. It holds at
// most `NodeName::pool_limit` names (and `pool_text_limit` bytes of text); beyond that a new
// text names "ignore", the name the engine never stores.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

namespace node_name_detail {
struct Entry {
    std::string text;
    std::uint32_t index;  // dense: the order in which texts were interned
};
extern const Entry empty_entry, air_entry, ignore_entry;
}  // namespace node_name_detail

class NodeName {
public:
    static constexpr std::size_t pool_limit = std::size_t{1} << 20;
    static constexpr std::size_t pool_text_limit = std::size_t{64} << 20;

    NodeName() noexcept : entry_(&node_name_detail::empty_entry) {}
    NodeName(std::string_view text);  // interns the text
    NodeName(const std::string& text) : NodeName(std::string_view(text)) {}
    NodeName(const char* text) : NodeName(std::string_view(text)) {}

    static NodeName air() noexcept { return NodeName(&node_name_detail::air_entry); }
    static NodeName ignore() noexcept { return NodeName(&node_name_detail::ignore_entry); }

    const std::string& str() const noexcept { return entry_->text; }
    std::string_view view() const noexcept { return entry_->text; }
    operator const std::string&() const noexcept { return entry_->text; }
    operator std::string_view() const noexcept { return entry_->text; }
    // Small and dense, fixed for the life of the process: a key for flat tables.
    std::uint32_t index() const noexcept { return entry_->index; }

    const char* c_str() const noexcept { return entry_->text.c_str(); }
    const char* data() const noexcept { return entry_->text.data(); }
    std::size_t size() const noexcept { return entry_->text.size(); }
    std::size_t length() const noexcept { return entry_->text.size(); }
    bool empty() const noexcept { return entry_->text.empty(); }
    char operator[](std::size_t i) const noexcept { return entry_->text[i]; }
    char front() const noexcept { return entry_->text.front(); }
    char back() const noexcept { return entry_->text.back(); }
    std::string::const_iterator begin() const noexcept { return entry_->text.begin(); }
    std::string::const_iterator end() const noexcept { return entry_->text.end(); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
    std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
    std::size_t rfind(std::string_view s, std::size_t pos = std::string::npos) const noexcept {
        return view().rfind(s, pos);
    }
    std::size_t rfind(char c, std::size_t pos = std::string::npos) const noexcept { return view().rfind(c, pos); }
    std::string substr(std::size_t pos = 0, std::size_t n = std::string::npos) const { return str().substr(pos, n); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    friend bool operator==(const NodeName& a, const NodeName& b) noexcept { return a.entry_ == b.entry_; }
    friend bool operator==(const NodeName& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const NodeName& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const NodeName& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const NodeName& a, const NodeName& b) noexcept {
        return a.entry_ == b.entry_ ? std::strong_ordering::equal : a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const NodeName& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const NodeName& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const NodeName& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    friend std::string operator+(const NodeName& a, const NodeName& b) { return a.str() + b.str(); }
    friend std::string operator+(const NodeName& a, std::string_view b) { return std::string(a.view()).append(b); }
    friend std::string operator+(const NodeName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const NodeName& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const NodeName& a, char b) { return a.str() + b; }
    friend std::string operator+(std::string_view a, const NodeName& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const std::string& a, const NodeName& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const NodeName& b) { return std::move(a.append(b.view())); }
    friend std::string operator+(const char* a, const NodeName& b) { return a + b.str(); }

    friend std::ostream& operator<<(std::ostream& out, const NodeName& name);

private:
    explicit NodeName(const node_name_detail::Entry* entry) noexcept : entry_(entry) {}

    const node_name_detail::Entry* entry_;
};

}  // namespace platform

template <> struct std::hash<platform::NodeName> {
    std::size_t operator()(const platform::NodeName& name) const noexcept { return name.index(); }
};
