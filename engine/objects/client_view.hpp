#pragma once
// What the server has shown one player: what a client on the other end would have been sent.
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/screen_records.hpp"
#include "platform/sound.hpp"

namespace engine {

// The form on the player's screen. A form kept in node metadata remembers its node.
struct OpenForm {
    std::string name;  // "" for a node's form
    platform::FormText text;
    std::optional<platform::Position> node_pos;
    // The field texts the player last submitted, which a client keeps showing and sends again
    // with "quit" when the form closes.
    platform::FormFields typed;
};

struct ReceivedChatLine {
    std::string text;
    bool prefixed = true;  // false = shown without the engine's prefix
};

struct HeardSound {
    std::string name;
    platform::SoundPlayParams params;
    int handle = 0;
};

// The latest entries of an unbounded stream (chat, sounds, particles), so that a long run
// keeps a bounded history.
template <class T, std::size_t Capacity> class RecentEntries {
public:
    static constexpr std::size_t capacity = Capacity;

    void push(T entry) {
        entries_.push_back(std::move(entry));
        if (entries_.size() > Capacity) entries_.pop_front();
        ++total_;
    }
    const std::deque<T>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const T& back() const { return entries_.back(); }
    // Entries ever pushed, the dropped ones included.
    std::size_t total() const { return total_; }
    void clear() { entries_.clear(); }

private:
    std::deque<T> entries_;
    std::size_t total_ = 0;
};

struct ClientView {
    std::optional<OpenForm> form;
    platform::FormText inventory_form;

    // HUD elements by id; ids count from 1 for each player and are not reused.
    std::map<platform::HudElementId, platform::HudElementSpec> hud;
    platform::HudElementId next_hud_id = 1;
    platform::HudFlags hud_flags;
    platform::TextureSpec hotbar_image;
    platform::TextureSpec hotbar_selected_image;

    RecentEntries<ReceivedChatLine, 1000> chat;
    RecentEntries<HeardSound, 256> sounds;
    RecentEntries<platform::ParticleSpawnerSpec, 256> particle_spawners;

    // A client that disconnects loses what it was shown; a new connection starts afresh.
    void reset() { *this = ClientView{}; }
};

}  // namespace engine
