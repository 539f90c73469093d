#pragma once
// A value from a small fixed set of words. A literal outside the set does not compile; text that
// arrives at run time goes through from_text, which answers nothing for a word outside the set.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

namespace closed_set_detail {
// Deliberately not constexpr: a literal that reaches it while compiling is not a word of the set.
void word_outside_the_set();
}  // namespace closed_set_detail

// Derived declares `static constexpr std::array<std::string_view, N> words`, in the order of E's
// enumerators (the first is the value a default-made one holds), and its own constructors from E
// and from a literal, forwarding here (inherited consteval constructors fail in member defaults):
// PLATFORM_CLOSED_SET_MEMBERS(Derived) declares them and brings E's enumerators in (E is named
// DerivedId: clang 14 brings in no enumerators through a type alias).
#define PLATFORM_CLOSED_SET_MEMBERS(Derived)                                              \
    constexpr Derived(Id id = {}) : ClosedSet(id) {}                                      \
    template <std::size_t N> consteval Derived(const char(&word)[N]) : ClosedSet(word) {} \
    using enum Derived##Id;

template <typename Derived, typename E> class ClosedSet {
public:
    using Id = E;

    constexpr ClosedSet() = default;
    constexpr ClosedSet(E id) : id_(id) {}
    template <std::size_t N>
    consteval ClosedSet(const char (&word)[N]) : id_(id_of_literal(std::string_view(word, N - 1))) {}

    static constexpr std::optional<Derived> from_text(std::string_view word) {
        for (std::size_t i = 0; i < Derived::words.size(); ++i)
            if (Derived::words[i] == word) return Derived(static_cast<E>(i));
        return std::nullopt;
    }

    constexpr E id() const { return id_; }
    constexpr std::string_view text() const { return Derived::words[static_cast<std::size_t>(id_)]; }

    friend constexpr bool operator==(ClosedSet a, ClosedSet b) { return a.id_ == b.id_; }
    friend constexpr bool operator==(ClosedSet a, E b) { return a.id_ == b; }
    template <typename Stream> friend auto& operator<<(Stream& out, ClosedSet value) { return out << value.text(); }

private:
    static consteval E id_of_literal(std::string_view word) {
        for (std::size_t i = 0; i < Derived::words.size(); ++i)
            if (Derived::words[i] == word) return static_cast<E>(i);
        closed_set_detail::word_outside_the_set();
        return E{};
    }

    E id_{};
};

}  // namespace platform
