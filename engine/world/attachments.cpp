#include "engine/world/attachments.hpp"

#include <optional>

#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace engine {

namespace {

// Attach refuses loops; this only bounds a chain that something else made too long.
constexpr int max_chain = 16;

struct Placement {
    platform::Position position;
    platform::Vector velocity;
};

// Where the object is once it follows its parents; updates it on the way, setting `moved` when
// a position changed.
std::optional<Placement> place(Objects& objects, platform::ObjectHandle handle, int depth, bool& moved) {
    std::optional<Placement> out;
    objects.visit(handle, [&](auto& record) {
        if (record.attachment.attached() && depth < max_chain) {
            const auto parent = place(objects, record.attachment.parent, depth + 1, moved);
            if (parent) {
                const platform::Position at = parent->position + record.attachment.offset * attachment_offset_unit;
                moved = moved || at != record.position;
                record.position = at;
                record.velocity = parent->velocity;
            } else {
                record.attachment = {};
            }
        }
        out = Placement{record.position, record.velocity};
    });
    return out;
}

}  // namespace

void place_attached_objects(Server& server) {
    Objects& objects = server.objects();
    bool moved = false;
    for (PlayerRecord* player : objects.online_players())
        if (player->attachment.attached()) place(objects, player->handle, 0, moved);
    for (const platform::ObjectHandle handle : objects.all_entities()) {
        const EntityRecord* entity = objects.entity(handle);
        if (entity && entity->attachment.attached()) place(objects, handle, 0, moved);
    }
    if (moved) objects.positions_changed();
}

void place_attached_object(Server& server, platform::ObjectHandle handle) {
    bool moved = false;
    place(server.objects(), handle, 0, moved);
    if (moved) server.objects().positions_changed();
}

}  // namespace engine
