#pragma once
// Every player and entity of the running world, in one space of handles.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/map_block.hpp"
#include "engine/objects/object_grid.hpp"
#include "engine/objects/entity_record.hpp"
#include "engine/objects/player_record.hpp"
#include "platform/definitions.hpp"

namespace engine {

class Server;

// Handles are never reused within a run; id 0 is nothing. A player keeps one handle for the
// whole run, but only an online player answers through the platform operations. Removed
// entities stay in memory, answering nothing, until purge_removed drops them between steps,
// so a callback that removes its own object may go on using its instance.
class Objects {
public:
    explicit Objects(Server& server);
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;

    // --- players
    // The record behind a player handle, online or not; nullptr for anything else.
    PlayerRecord* player(platform::ObjectHandle handle);
    // The record only while the player is online.
    PlayerRecord* online_player(platform::ObjectHandle handle);
    // A player online or known this run.
    PlayerRecord* player_by_name(std::string_view name);
    // A new record, not online; a name already known this run gives its record as it is.
    PlayerRecord& create_player(const std::string& name);
    // Going offline detaches the player and whatever rides on it. Leave hooks run before.
    void set_online(PlayerRecord& player, bool online);
    // Every player known this run, in handle order.
    std::vector<PlayerRecord*> players();
    std::vector<PlayerRecord*> online_players();
    // Health clamped to 0..20; reaching 0 marks the player dead, and a dead player's health
    // stays 0 until revive.
    void set_player_hp(PlayerRecord& player, int hp);
    void revive(PlayerRecord& player);

    // --- entities
    // A live entity; nullptr once removed.
    EntityRecord* entity(platform::ObjectHandle handle);
    // The registered type of that name; the engine's dropped item is defined there at start.
    const platform::EntityType* entity_type(std::string_view name) const;
    // Makes an entity and runs its type's on_activate with the saved text and the whole seconds
    // since it was stored ("" and 0 for a new object). Nothing for an undefined type, or when
    // the object removed itself while activating.
    platform::ObjectHandle spawn(const platform::Position& pos, std::string_view entity_name,
                                 const std::string& saved_text, std::int64_t stored_seconds);
    // Removes an entity (players are not removed); safe twice. Objects riding on it are detached.
    void remove(platform::ObjectHandle handle);
    std::vector<platform::ObjectHandle> all_entities();
    void purge_removed();

    // An entity as it is kept with its map block, at game time `now`; its type's get_saved_text
    // gives the saved text. Nothing for anything but a live entity.
    std::optional<StoredObject> to_stored(platform::ObjectHandle handle, std::int64_t now);
    // Brings a stored entity back: its motion, yaw and health first, then on_activate with its age.
    platform::ObjectHandle restore(const StoredObject& stored, std::int64_t now);

    // --- players and entities alike
    bool exists(platform::ObjectHandle handle) { return online_player(handle) || entity(handle); }
    // Online players and live entities whose position lies within the radius, in handle order.
    std::vector<platform::ObjectHandle> in_radius(const platform::Position& centre, double radius);
    // Tells the radius search that some object moved, came or went; whoever writes a position
    // outside this class calls it.
    void positions_changed() { grid_.invalidate(); }
    // Refuses (false) a missing child or parent, the object itself, and a parent that already
    // rides, directly or not, on the child.
    bool attach(platform::ObjectHandle child, platform::ObjectHandle parent, std::string_view bone,
                const platform::Vector& offset, const platform::Vector& rotation);
    void detach(platform::ObjectHandle handle);

    // Calls fn with the live player or entity record (both have position, velocity, properties,
    // armour, attachment and animation); false when there is none.
    template <class Fn> bool visit(platform::ObjectHandle handle, Fn&& fn) {
        if (auto* p = online_player(handle)) {
            fn(*p);
            return true;
        }
        if (auto* e = entity(handle)) {
            fn(*e);
            return true;
        }
        return false;
    }

private:
    platform::ObjectHandle next_handle();
    platform::ObjectHandle spawn_with(const platform::Position& pos, std::string_view entity_name,
                                      const std::string& saved_text, std::int64_t stored_seconds,
                                      const StoredObject* state);
    Attachment* attachment_of(platform::ObjectHandle handle);
    void detach_riders(platform::ObjectHandle parent);

    Server& server_;
    std::uint32_t next_id_ = 1;
    std::map<std::uint32_t, PlayerRecord> players_;
    std::map<std::string, std::uint32_t, std::less<>> player_ids_;
    std::map<std::uint32_t, EntityRecord> entities_;
    platform::EntityType dropped_item_type_;
    ObjectGrid grid_;
};

}  // namespace engine
