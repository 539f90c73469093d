#pragma once
// The game's own fields on a definition: stored by the engine and handed back untouched.
#include <any>
#include <map>
#include <string>

namespace platform {

class OwnFields {
public:
    template <class T> void set(const std::string& key, T value) { fields_[key] = std::move(value); }

    // The field as T, or nullptr when it is absent or holds another type.
    template <class T> const T* get(const std::string& key) const {
        auto it = fields_.find(key);
        return it == fields_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T> T* get(const std::string& key) {
        auto it = fields_.find(key);
        return it == fields_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    bool has(const std::string& key) const { return fields_.count(key) != 0; }
    void erase(const std::string& key) { fields_.erase(key); }

private:
    std::map<std::string, std::any> fields_;
};

} // namespace platform
