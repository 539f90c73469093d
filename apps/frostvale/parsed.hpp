#pragma once
// A value read from a console word, or the reason it could not be read.
#include <optional>
#include <string>
#include <utility>

namespace console {

template <class T> class Parsed {
public:
    Parsed(T value) : value_(std::move(value)) {}
    static Parsed failure(std::string reason) {
        Parsed p;
        p.error_ = std::move(reason);
        return p;
    }
    // Carries another value's failure over.
    template <class U> static Parsed failure_of(const Parsed<U>& other) { return failure(other.error()); }

    explicit operator bool() const { return value_.has_value(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

private:
    Parsed() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace console
