#include "engine/objects/dropped_item.hpp"

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"
#include "engine/objects/property_change.hpp"
#include "engine/util/itemstring.hpp"
#include "platform/objects.hpp"

namespace engine {

const std::string& dropped_item_entity_name() {
    static const std::string name = "__builtin:item";
    return name;
}

platform::DroppedItem* dropped_item_of(platform::EntityInstance& instance) {
    return std::any_cast<platform::DroppedItem>(&instance.own);
}

platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, platform::StackValue stack) {
    if (stack.empty()) return {};
    stack.name = server.registry().resolve(stack.name);
    return server.objects().spawn(pos, dropped_item_entity_name(), format_itemstring(stack), 0);
}

platform::ObjectHandle spawn_dropped_item(Server& server, const platform::Position& pos, std::string_view itemstring) {
    const auto stack = parse_itemstring(itemstring);
    return stack ? spawn_dropped_item(server, pos, *stack) : platform::ObjectHandle{};
}

namespace {

void show_carried_item(const platform::EntityInstance& instance, const std::string& itemstring) {
    const auto stack = parse_itemstring(itemstring);
    platform::EntityPropertiesChange change;
    change.textures = std::vector<platform::TextureSpec>{stack ? stack->name : std::string()};
    change_properties(active().objects(), instance.object, change);
}

} // namespace

platform::EntityType make_dropped_item_type() {
    platform::EntityType type;
    type.initial_properties.physical = true;
    type.initial_properties.collision_box = {-0.3, -0.3, -0.3, 0.3, 0.3, 0.3};
    type.initial_properties.visual = "wielditem";
    type.initial_properties.visual_size = {0.4, 0.4, 0.4};
    type.own_defaults = platform::DroppedItem{};

    type.on_activate = [](platform::EntityInstance& self, const std::string& saved_text, std::int64_t) {
        self.own = platform::DroppedItem{saved_text, true, false};
        show_carried_item(self, saved_text);
    };
    type.on_step = [](platform::EntityInstance& self, double) {
        const auto* item = dropped_item_of(self);
        if (!item || item->carried_item.empty()) active().objects().remove(self.object);
    };
    type.get_saved_text = [](platform::EntityInstance& self) {
        const auto* item = dropped_item_of(self);
        return item ? item->carried_item : std::string();
    };
    return type;
}

} // namespace engine
