// Each step: entities move by velocity and acceleration, physical ones against walkable nodes;
// dropped items fall while their physical_state is true; riders follow their parents; then
// dropped items age, join and go (engine/objects/dropped_item.hpp); every entity's on_step
// runs, and removed entities are dropped.
#include <cmath>
#include <vector>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/dropped_item.hpp"
#include "engine/objects/objects.hpp"
#include "engine/world/attachments.hpp"
#include "engine/world/collision.hpp"
#include "engine/world/node_shapes.hpp"
#include "engine/world/movement_settings.hpp"
#include "engine/world/world_step.hpp"

namespace engine {

namespace {

struct Motion {
    bool collides = false;
    bool falls = false;  // gravity on top of its own acceleration
    bool rests = false;  // loses its horizontal speed on the ground
};

Motion motion_of(EntityRecord& entity) {
    Motion motion;
    motion.collides = entity.properties.physical && has_volume(entity.properties.collision_box);
    if (const auto* item = dropped_item_of(entity.instance)) {
        motion.collides = motion.collides && item->physical_state;
        motion.falls = item->physical_state;
        motion.rests = item->physical_state;
    }
    return motion;
}

bool loaded_at(Map& map, const platform::Position& pos) {
    const auto node = world_node_pos(pos);
    return node && map.is_loaded(*node);
}

void move(EntityRecord& entity, const SolidNodes& nodes, Map& map, double gravity, double dtime) {
    const Motion motion = motion_of(entity);
    platform::Vector acceleration = entity.acceleration;
    if (motion.falls) acceleration.y -= gravity;
    entity.velocity = entity.velocity + acceleration * dtime;
    if (motion.collides) {
        // A drop spawned overlapping a floor comes out on top of it, never through it. (A
        // falling node inside solid nodes is handled by its own step: it drops as an item.)
        if (motion.rests) {
            const platform::Position start =
                pushed_out_upwards(nodes, entity.properties.collision_box, entity.position);
            if (start.y != entity.position.y && entity.velocity.y < 0) entity.velocity.y = 0;
            entity.position = start;
        }
        const MoveResult moved = move_box(nodes, entity.properties.collision_box, entity.position, entity.velocity,
                                          dtime, entity.properties.step_height);
        entity.position = moved.position;
        entity.velocity = moved.velocity;
        if (motion.rests && moved.on_ground) entity.velocity.x = entity.velocity.z = 0;
        return;
    }
    // Objects that pass through nodes still stop at the edge of the loaded world.
    const platform::Position next = entity.position + entity.velocity * dtime;
    if (loaded_at(map, next) || !loaded_at(map, entity.position)) {
        if (std::isfinite(next.x) && std::isfinite(next.y) && std::isfinite(next.z)) entity.position = next;
    }
}

void run_on_step(Server& server, EntityRecord& entity, double dtime) {
    const platform::EntityType* type = server.objects().entity_type(entity.instance.name);
    if (!type || !type->on_step) return;
    const auto on_step = type->on_step;  // a copy: the callback may redefine its own type
    server.guarded("entity on_step", [&] { on_step(entity.instance, dtime); });
}

}  // namespace

void step_objects(Server& server, double dtime) {
    Objects& objects = server.objects();
    Map& map = server.map();
    const SolidNodes nodes(map, node_shapes(server));
    const double gravity = movement_gravity(server);
    // Records stay in memory until purge_removed, so one lookup per entity serves the whole step;
    // an entity removed during the step is skipped from then on.
    std::vector<EntityRecord*> entities;
    for (const platform::ObjectHandle handle : objects.all_entities())
        if (EntityRecord* entity = objects.entity(handle)) entities.push_back(entity);

    for (EntityRecord* entity : entities)
        if (!entity->attachment.attached()) move(*entity, nodes, map, gravity, dtime);
    place_attached_objects(server);
    objects.positions_changed();  // before the entities' own steps search around them
    for (EntityRecord* entity : entities) {
        if (entity->removed) continue;
        if (dropped_item_of(entity->instance)) age_dropped_item(server, *entity, dtime);
        if (!entity->removed) run_on_step(server, *entity, dtime);
    }
    objects.purge_removed();
}

}  // namespace engine
