#pragma once
// A flat table from position hashes (never negative) to values: open addressing with linear
// probing in two arrays, so lookups touch only the keys and no entry allocates on its own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mods {

template <typename Value> class PositionHashTable {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(std::int64_t key) const { return slot_of(key) != npos; }

    Value* find(std::int64_t key) {
        const std::size_t at = slot_of(key);
        return at == npos ? nullptr : &values_[at];
    }
    const Value& at(std::int64_t key) const {
        const std::size_t slot = slot_of(key);
        if (slot == npos) throw std::out_of_range("position hash not in table");
        return values_[slot];
    }

    // The key's value, a default one added where it had none.
    Value& operator[](std::int64_t key) {
        if (key < 0) throw std::invalid_argument("position hashes are never negative");
        if ((size_ + 1) * 4 > keys_.size() * 3) grow();
        std::size_t i = home(key);
        while (keys_[i] != key) {
            if (keys_[i] == empty_key) {
                keys_[i] = key;
                values_[i] = Value{};
                ++size_;
                break;
            }
            i = (i + 1) & mask_;
        }
        return values_[i];
    }

    bool erase(std::int64_t key) {
        std::size_t hole = slot_of(key);
        if (hole == npos) return false;
        // Later entries of the probe run move back into the hole when it lies between their
        // home slot and where they are, so no run is ever broken.
        for (std::size_t j = (hole + 1) & mask_; keys_[j] != empty_key; j = (j + 1) & mask_) {
            if (((j - home(keys_[j])) & mask_) < ((j - hole) & mask_)) continue;
            keys_[hole] = keys_[j];
            values_[hole] = std::move(values_[j]);
            hole = j;
        }
        keys_[hole] = empty_key;
        --size_;
        return true;
    }

    void clear() {
        keys_.clear();
        values_.clear();
        mask_ = 0;
        size_ = 0;
    }

private:
    static constexpr std::int64_t empty_key = -1;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t first_capacity = 64;

    // Fibonacci hashing spreads the packed axes over the slots.
    std::size_t home(std::int64_t key) const {
        const std::uint64_t mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> shift_) & mask_;
    }

    std::size_t slot_of(std::int64_t key) const {
        if (size_ == 0 || key < 0) return npos;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return i;
            if (keys_[i] == empty_key) return npos;
        }
    }

    void grow() {
        std::vector<std::int64_t> old_keys(keys_.empty() ? first_capacity : keys_.size() * 2, empty_key);
        std::vector<Value> old_values(old_keys.size());
        old_keys.swap(keys_);
        old_values.swap(values_);
        mask_ = keys_.size() - 1;
        shift_ = 64 - std::countr_zero(keys_.size());
        for (std::size_t k = 0; k < old_keys.size(); ++k) {
            if (old_keys[k] == empty_key) continue;
            std::size_t i = home(old_keys[k]);
            while (keys_[i] != empty_key) i = (i + 1) & mask_;
            keys_[i] = old_keys[k];
            values_[i] = std::move(old_values[k]);
        }
    }

    std::vector<std::int64_t> keys_;
    std::vector<Value> values_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t size_ = 0;
};

}  // namespace mods
