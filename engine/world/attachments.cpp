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

// Where the object is once it follows its parents; updates it on the way.
std::optional<Placement> place(Objects& objects, platform::ObjectHandle handle, int depth) {
    std::optional<Placement> out;
    objects.visit(handle, [&](auto& record) {
        if (record.attachment.attached() && depth < max_chain) {
            const auto parent = place(objects, record.attachment.parent, depth + 1);
            if (parent) {
                record.position = parent->position + record.attachment.offset * attachment_offset_unit;
                record.velocity = parent->velocity;
            } else {
                record.attachment = {};
            }
        }
        out = Placement{record.position, record.velocity};
    });
    return out;
}

} // namespace

void place_attached_objects(Server& server) {
    Objects& objects = server.objects();
    for (PlayerRecord* player : objects.online_players())
        if (player->attachment.attached()) place(objects, player->handle, 0);
    for (const platform::ObjectHandle handle : objects.all_entities()) {
        const EntityRecord* entity = objects.entity(handle);
        if (entity && entity->attachment.attached()) place(objects, handle, 0);
    }
}

} // namespace engine
