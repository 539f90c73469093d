#pragma once
// A change of an object's properties: only the fields the change gives are set.
#include "platform/objects_records.hpp"

namespace engine {

class Objects;

void change_properties(Objects& objects, platform::ObjectHandle object, const platform::EntityPropertiesChange& change);

}  // namespace engine
