// The cube markers at a player's region corners.
#include "mods/plotwright/mark.hpp"

#include "mods/plotwright/plotwright.hpp"
#include "platform/content_registry.hpp"
#include "platform/objects.hpp"

namespace mods {

namespace {

// A marker's own field, set by its spawner only: a marker stored and made again lacks it.
struct MarkerState {
    bool active = false;
};

// Indexed by corner minus 1, so corner 2 takes the second name. mark() and register_markers() must
// agree on this order.
constexpr const char* marker_names[2] = {"plotwright:pos1", "plotwright:pos2"};

void mark(PlotwrightTable::ByPlayer<platform::ObjectHandle>& markers,
          const PlotwrightTable::ByPlayer<platform::Position>& corners, std::string_view player, int corner) {
    // The old marker goes before the corner is looked up, so a player whose corner is no longer
    // set ends up with no marker, and a moved corner does not leave a second cube behind.
    if (auto it = markers.find(player); it != markers.end()) {
        platform::remove_object(it->second);
        markers.erase(it);
    }
    const auto at = corners.find(player);
    if (at == corners.end()) return;
    const platform::ObjectHandle marker = platform::spawn_entity(at->second, marker_names[corner - 1]);
    platform::EntityInstance* record = marker ? platform::entity_record(marker) : nullptr;
    if (!record) return;
    // Must follow the spawn at once: on_step removes a marker whose own field does not hold an
    // active MarkerState.
    record->own = MarkerState{true};
    markers.insert_or_assign(std::string(player), marker);
}

platform::EntityType marker_type(int corner) {
    platform::EntityType type;
    auto& p = type.initial_properties;
    p.visual = "cube";
    p.visual_size = {1.1, 1.1, 1.1};
    const std::string texture = corner == 1 ? "plotwright_pos1.png" : "plotwright_pos2.png";
    p.textures.assign(6, platform::TextureSpec{texture});
    // Half of the 1.1 visual size on each side, so the box that can be punched matches the visible
    // cube.
    p.collision_box = {-0.55, -0.55, -0.55, 0.55, 0.55, 0.55};
    type.on_step = [](platform::EntityInstance& self, double) {
        // The pointer form of any_cast gives null for an empty or foreign value instead of
        // throwing, so a restored marker takes the removal path.
        const auto* state = std::any_cast<MarkerState>(&self.own);
        if (!state || !state->active) platform::remove_object(self.object);
    };
    type.on_punch = [corner](platform::EntityInstance& self, platform::ObjectHandle, double, const platform::ToolCaps&,
                             const platform::Vector&) {
        auto& markers = corner == 1 ? plotwright().marker1 : plotwright().marker2;
        // The entity does not know its player, so the entry is found by handle. Dropping it keeps
        // mark() from later removing a stale handle; the stored corner position itself stays set.
        std::erase_if(markers, [&](const auto& entry) { return entry.second == self.object; });
        platform::remove_object(self.object);
    };
    return type;
}

}  // namespace

void PlotwrightTable::mark_pos1(std::string_view player) { mark(marker1, pos1, player, 1); }
void PlotwrightTable::mark_pos2(std::string_view player) { mark(marker2, pos2, player, 2); }

namespace plotwright_parts {

void register_markers() {
    platform::define_entity_type(marker_names[0], marker_type(1));
    platform::define_entity_type(marker_names[1], marker_type(2));
}

}  // namespace plotwright_parts

}  // namespace mods
