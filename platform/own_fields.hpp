#pragma once
// The game's own fields on a definition, one value per type: stored by the engine and handed
// back untouched. A module declares a record type for what it keeps (the circuits' sub-record,
// a stair's replacement name) and reads it back with own.get<Record>().
#include <any>
#include <map>

namespace platform {

class OwnFields {
public:
    template <class T> void set(T value) { fields_[key<T>()] = std::move(value); }

    // The field of type T, or nullptr when the definition holds none.
    template <class T> const T* get() const {
        auto it = fields_.find(key<T>());
        return it == fields_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T> T* get() {
        auto it = fields_.find(key<T>());
        return it == fields_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T> bool has() const { return fields_.count(key<T>()) != 0; }
    template <class T> void erase() { fields_.erase(key<T>()); }

private:
    template <class T> static constexpr char type_key = 0;
    template <class T> static const void* key() { return &type_key<T>; }
    std::map<const void*, std::any> fields_;
};

}  // namespace platform
