#pragma once
// Chat lines and forms as they reach players, recorded on each player's view and told to the
// observers (the console prints them).
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/objects/client_view.hpp"

namespace engine {

class Server;
struct PlayerRecord;

struct ChatEvent {
    std::string player;  // the receiving player
    std::string text;
    bool prefixed = true;
};

struct FormEvent {
    std::string player;
    std::string form_name;
};

using ClientEvent = std::variant<ChatEvent, FormEvent>;

class ClientEvents {
public:
    using Sink = std::function<void(const ClientEvent&)>;
    using SinkId = int;

    SinkId add_sink(Sink sink);
    void remove_sink(SinkId id);
    // Hands the event to every sink in the order they were added.
    void notify(const ClientEvent& event);

private:
    struct Slot {
        SinkId id;
        Sink sink;
    };
    void drop_removed();

    std::vector<Slot> sinks_;
    SinkId next_id_ = 1;
    int delivering_ = 0;  // depth of notify calls under way
};

// A chat line reaches the player's chat.
void deliver_chat(Server& server, PlayerRecord& player, std::string text, bool prefixed = true);
// The form opens on the player's screen, in place of any form open there.
void open_form(Server& server, PlayerRecord& player, OpenForm form);

}  // namespace engine
