/*
 * Owns the records of players and entities, which draw their handles from one counter, so an id
 * names one object of either kind. Both new and restored entities are built by spawn_with, which
 * runs the type's on_activate. Removing an entity only marks it, lookups then treat it as absent,
 * and purge_removed erases it later. Changes to who is present mark the search grid as stale
 * through positions_changed, and the next in_radius rebuilds it. Attachments are kept as parent
 * handles, so an object that leaves must also release its riders.
 */
#include "engine/objects/objects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/dropped_item.hpp"

namespace engine {

namespace {

std::string_view without_prefix_colon(std::string_view name) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    return name;
}

double distance_squared(const platform::Position& a, const platform::Position& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// The server's registry must be usable by the time this runs. The type is also kept here, so that
// entity_type can still answer for dropped items when the registry has no entry.
Objects::Objects(Server& server) : server_(server), dropped_item_type_(make_dropped_item_type()) {
    server_.registry().define_entity_type(dropped_item_entity_name(), dropped_item_type_);
}

platform::ObjectHandle Objects::next_handle() { return platform::ObjectHandle{next_id_++}; }

// --- players

PlayerRecord* Objects::player(platform::ObjectHandle handle) {
    auto it = players_.find(handle.id);
    return it == players_.end() ? nullptr : &it->second;
}

PlayerRecord* Objects::online_player(platform::ObjectHandle handle) {
    PlayerRecord* record = player(handle);
    return record && record->online ? record : nullptr;
}

PlayerRecord* Objects::player_by_name(std::string_view name) {
    auto it = player_ids_.find(name);
    return it == player_ids_.end() ? nullptr : player(platform::ObjectHandle{it->second});
}

PlayerRecord& Objects::create_player(const std::string& name) {
    // A known name gets its existing record back with its old handle, so the two maps keep one
    // entry per player.
    if (PlayerRecord* known = player_by_name(name)) return *known;
    const platform::ObjectHandle handle = next_handle();
    PlayerRecord& record = players_.emplace(handle.id, make_player_record(name)).first->second;
    record.handle = handle;
    player_ids_.emplace(name, handle.id);
    return record;
}

void Objects::set_online(PlayerRecord& player, bool online) {
    // Only a player who was online has ties to undo: riders are let go and the player leaves any
    // parent. The grid holds online players alone, so it goes stale on the way in as well as out.
    if (!online && player.online) {
        detach_riders(player.handle);
        player.attachment = {};
    }
    player.online = online;
    positions_changed();
    player.last_known_time = static_cast<std::int64_t>(server_.world_state().game_time);
}

std::vector<PlayerRecord*> Objects::players() {
    std::vector<PlayerRecord*> all;
    all.reserve(players_.size());
    for (auto& [id, record] : players_) all.push_back(&record);
    return all;
}

std::vector<PlayerRecord*> Objects::online_players() {
    std::vector<PlayerRecord*> online;
    for (auto& [id, record] : players_)
        if (record.online) online.push_back(&record);
    return online;
}

void Objects::set_player_hp(PlayerRecord& player, int hp) {
    // A dead player's health stays as it is until revive clears the flag. For the living, -3
    // becomes 0 and marks death, and a value above max_health is cut to it.
    if (player.dead) return;
    player.hp = std::clamp(hp, 0, platform::max_health);
    if (player.hp == 0) player.dead = true;
}

void Objects::revive(PlayerRecord& player) {
    player.dead = false;
    player.death_reported = false;
    player.hp = platform::max_health;
}

// --- entities

EntityRecord* Objects::entity(platform::ObjectHandle handle) {
    auto it = entities_.find(handle.id);
    // A removed record is still in the map until the purge, so the flag must be tested as well as
    // the id.
    return it == entities_.end() || it->second.removed ? nullptr : &it->second;
}

const platform::EntityType* Objects::entity_type(std::string_view name) const {
    if (const auto* type = server_.registry().entity_type(name)) return type;
    return without_prefix_colon(name) == dropped_item_entity_name() ? &dropped_item_type_ : nullptr;
}

platform::ObjectHandle Objects::spawn(const platform::Position& pos, std::string_view entity_name,
                                      const std::string& saved_text, std::int64_t stored_seconds) {
    return spawn_with(pos, entity_name, saved_text, stored_seconds, nullptr);
}

platform::ObjectHandle Objects::spawn_with(const platform::Position& pos, std::string_view entity_name,
                                           const std::string& saved_text, std::int64_t stored_seconds,
                                           const StoredObject* state) {
    const platform::EntityType* type = entity_type(entity_name);
    // Positions that are not finite are refused before a handle is used up; they would have no
    // cell in the grid and no distance to compare.
    if (!type || !std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) return {};
    const platform::ObjectHandle handle = next_handle();
    EntityRecord& record = entities_[handle.id];
    record.handle = handle;
    record.instance.name = std::string(without_prefix_colon(entity_name));
    record.instance.object = handle;
    record.instance.own = type->own_defaults;
    record.properties = type->initial_properties;
    record.position = pos;
    positions_changed();
    if (state) {
        record.velocity = state->velocity;
        record.yaw = state->yaw;
        record.hp = std::max(0, state->hp);
    }
    // A copy: the callback may redefine its own type.
    const auto on_activate = type->on_activate;
    // Runs last, so the callback can find the object by its handle and sees the restored velocity,
    // yaw and health. It may also remove the object, and then the caller gets an empty handle.
    if (on_activate) {
        const std::int64_t age = std::max<std::int64_t>(0, stored_seconds);
        server_.guarded("entity on_activate", [&] { on_activate(record.instance, saved_text, age); });
    }
    return record.removed ? platform::ObjectHandle{} : handle;
}

void Objects::remove(platform::ObjectHandle handle) {
    EntityRecord* record = entity(handle);
    if (!record) return;
    // The record is marked, not erased, so pointers held further up the call chain stay valid. A
    // second removal finds no entity and returns early.
    record->removed = true;
    positions_changed();
    record->attachment = {};
    detach_riders(handle);
}

std::vector<platform::ObjectHandle> Objects::all_entities() {
    std::vector<platform::ObjectHandle> live;
    live.reserve(entities_.size());
    for (const auto& [id, record] : entities_)
        if (!record.removed) live.push_back(record.handle);
    return live;
}

// This is where records really go, so it must not run while a callback or a loop still holds a
// pointer to a removed one; spawn_with, for instance, reads its record after on_activate.
void Objects::purge_removed() {
    std::erase_if(entities_, [](const auto& entry) { return entry.second.removed; });
}

// Attachment, animation, armour, changed properties and active_age are not stored. A restored
// entity takes its properties from its type again and starts at age 0, so a dropped item's
// lifetime begins anew.
std::optional<StoredObject> Objects::to_stored(platform::ObjectHandle handle, std::int64_t now) {
    EntityRecord* record = entity(handle);
    if (!record) return std::nullopt;
    StoredObject stored;
    stored.entity_name = record->instance.name;
    stored.pos = record->position;
    stored.velocity = record->velocity;
    stored.yaw = record->yaw;
    stored.hp = record->hp;
    stored.stored_at = now;
    const platform::EntityType* type = entity_type(record->instance.name);
    if (type && type->get_saved_text) {
        const auto get_saved_text = type->get_saved_text;
        server_.guarded("entity get_saved_text", [&] { stored.saved_text = get_saved_text(record->instance); });
    }
    return stored;
}

// An object stored at 100 and restored at 160 is activated with 60 seconds; one stored at 200 gets
// 0.
platform::ObjectHandle Objects::restore(const StoredObject& stored, std::int64_t now) {
    // A stored time later than now, or before the world began, counts as just stored.
    const std::int64_t age = stored.stored_at >= 0 && stored.stored_at <= now ? now - stored.stored_at : 0;
    return spawn_with(stored.pos, stored.entity_name, stored.saved_text, age, &stored);
}

// --- players and entities alike

std::vector<platform::ObjectHandle> Objects::in_radius(const platform::Position& centre, double radius) {
    std::vector<platform::ObjectHandle> found;
    // Written as a negation so that NaN is refused along with negative radii.
    if (!(radius >= 0)) return found;
    const double limit = radius * radius;
    // Moves between searches only mark the grid, so many changes cost one rebuild. Offline players
    // and removed entities are left out.
    if (!grid_.valid()) {
        grid_.clear();
        for (const auto& [id, record] : players_)
            if (record.online) grid_.add(record.handle, record.position);
        for (const auto& [id, record] : entities_)
            if (!record.removed) grid_.add(record.handle, record.position);
    }
    // The grid offers whole cells: with centre 0 and radius 1, an object at x = 10 is offered too,
    // and its squared distance of 100 against a limit of 1 drops it.
    const auto consider = [&](platform::ObjectHandle handle) {
        visit(handle, [&](auto& record) {
            if (distance_squared(record.position, centre) <= limit) found.push_back(record.handle);
        });
    };
    if (!grid_.for_each_near(centre, radius, consider)) {
        for (const auto& [id, record] : players_)
            if (record.online && distance_squared(record.position, centre) <= limit) found.push_back(record.handle);
        for (const auto& [id, record] : entities_)
            if (!record.removed && distance_squared(record.position, centre) <= limit) found.push_back(record.handle);
    }
    // Cell order and map order differ, so sorting by id gives the same result from both paths.
    // Handles count up, so older objects come first.
    std::sort(found.begin(), found.end(), [](auto a, auto b) { return a.id < b.id; });
    return found;
}

Attachment* Objects::attachment_of(platform::ObjectHandle handle) {
    Attachment* found = nullptr;
    visit(handle, [&](auto& record) { found = &record.attachment; });
    return found;
}

bool Objects::attach(platform::ObjectHandle child, platform::ObjectHandle parent, std::string_view bone,
                     const platform::Vector& offset, const platform::Vector& rotation) {
    Attachment* attachment = attachment_of(child);
    if (!attachment || !exists(parent) || child == parent) return false;
    // Walk up from the parent: meeting the child would close a loop.
    for (platform::ObjectHandle up = parent; up;) {
        // If A rides B, attaching B to A starts at A, goes up to B and stops there. The walk ends
        // only because existing chains have no loops, so new parents should be set through this
        // method.
        if (up == child) return false;
        const Attachment* above = attachment_of(up);
        up = above ? above->parent : platform::ObjectHandle{};
    }
    *attachment = Attachment{parent, std::string(bone), offset, rotation};
    return true;
}

void Objects::detach(platform::ObjectHandle handle) {
    if (Attachment* attachment = attachment_of(handle)) *attachment = {};
}

// Goes through the maps directly instead of using visit, so it works even after remove has marked
// the parent.
void Objects::detach_riders(platform::ObjectHandle parent) {
    for (auto& [id, record] : players_)
        if (record.attachment.parent == parent) record.attachment = {};
    for (auto& [id, record] : entities_)
        if (record.attachment.parent == parent) record.attachment = {};
}

}  // namespace engine
