#include "platform/node_name.hpp"

#include <deque>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace platform {

namespace node_name_detail {
// Initialised before any other static of the program, so names made during any static
// initialisation can point at them: constant-initialised under g++; clang cannot evaluate the
// library's string constructor at compile time, so there they run in the earliest round.
#if defined(__clang__)
#define FROSTVALE_BUILTIN_NAME __attribute__((init_priority(101)))
#else
#define FROSTVALE_BUILTIN_NAME constinit
#endif
FROSTVALE_BUILTIN_NAME const Entry empty_entry{{}, 0};
FROSTVALE_BUILTIN_NAME const Entry air_entry{"air", 1};
FROSTVALE_BUILTIN_NAME const Entry ignore_entry{"ignore", 2};
#undef FROSTVALE_BUILTIN_NAME
}  // namespace node_name_detail

namespace {

using node_name_detail::Entry;

class Pool {
public:
    Pool() {
        for (const Entry* e :
             {&node_name_detail::empty_entry, &node_name_detail::air_entry, &node_name_detail::ignore_entry})
            by_text_.emplace(e->text, e);
    }

    const Entry* intern(std::string_view text) {
        const std::lock_guard lock(mutex_);
        if (auto it = by_text_.find(text); it != by_text_.end()) return it->second;
        if (by_text_.size() >= NodeName::pool_limit || text_bytes_ + text.size() > NodeName::pool_text_limit)
            return &node_name_detail::ignore_entry;
        const auto index = static_cast<std::uint32_t>(by_text_.size());
        const Entry& entry = entries_.emplace_back(Entry{std::string(text), index});
        by_text_.emplace(entry.text, &entry);
        text_bytes_ += text.size();
        return &entry;
    }

private:
    std::mutex mutex_;
    std::deque<Entry> entries_;                                   // a deque never moves what it holds
    std::unordered_map<std::string_view, const Entry*> by_text_;  // views into the entries
    std::size_t text_bytes_ = 0;
};

// Never destroyed, so that names held by other statics stay valid to the end.
Pool& pool() {
    static Pool* const p = new Pool;
    return *p;
}

}  // namespace

NodeName::NodeName(std::string_view text) : entry_(pool().intern(text)) {}

std::ostream& operator<<(std::ostream& out, const NodeName& name) { return out << name.view(); }

}  // namespace platform
