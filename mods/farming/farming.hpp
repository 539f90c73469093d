#pragma once
// Farming: hoes till ground into soil, seeds are sown on it, and wheat and cotton grow through
// eight stages on watered soil. Wild grass, redefined here, yields the seeds.
#include <optional>

#include "platform/objects_records.hpp"
#include "platform/stack.hpp"

namespace mods {

struct FarmingTable {
    // The four hoes' use: tills the pointed soil-1 ground under air, wearing the hoe so that
    // it lasts exactly `uses` tillings. Nothing = the held stack stays as it was.
    static std::optional<platform::StackValue> hoe_on_use(platform::StackValue stack, platform::ObjectHandle user,
                                                          const platform::PointedTarget& target, int uses);
};

FarmingTable& farming();

void load_farming();

namespace farming_parts {
void soil();
void hoes();
void crops();
void grass();
void craftitems();
void crafting();
}  // namespace farming_parts

}  // namespace mods
