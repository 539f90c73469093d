#pragma once
// Item stacks and group ratings.
#include <cstdint>
#include <map>
#include <string>

namespace platform {

// Group name to whole-number rating; a group not listed reads as 0.
class GroupRatings {
public:
    GroupRatings() = default;
    GroupRatings(std::initializer_list<std::pair<const std::string, int>> init) : ratings_(init) {}

    int get(const std::string& group) const {
        auto it = ratings_.find(group);
        return it == ratings_.end() ? 0 : it->second;
    }
    void set(const std::string& group, int rating) {
        if (rating == 0) ratings_.erase(group);
        else ratings_[group] = rating;
    }
    bool has(const std::string& group) const { return get(group) != 0; }
    bool empty() const { return ratings_.empty(); }
    const std::map<std::string, int>& all() const { return ratings_; }

    friend bool operator==(const GroupRatings&, const GroupRatings&) = default;

private:
    std::map<std::string, int> ratings_;
};

// The items in one inventory slot; also a free-standing value.
struct StackValue {
    std::string name;      // "" = empty
    int count = 0;         // 0 = empty
    int wear = 0;          // 0..65535
    std::string metadata;  // free text kept with the stack

    bool empty() const { return name.empty() || count <= 0; }
    friend bool operator==(const StackValue&, const StackValue&) = default;
};

// The editable record form of a stack; an absent count means 1 when made into a stack.
struct StackRecord {
    std::string name;
    int count = 1;
    int wear = 0;
    std::string metadata;
};

// One move of items between two slots of one inventory, as its callbacks are told of it.
struct InventoryMove {
    std::string from_list;
    int from_slot = 0;
    std::string to_list;
    int to_slot = 0;
    int count = 0;
};

}  // namespace platform
