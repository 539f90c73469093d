/*
 * Records chat lines and forms on a player's view, then tells the registered sinks. A sink may add
 * or remove sinks, or cause further events, while one is being delivered: a removed slot is only
 * emptied, and the outermost notify erases it once delivering_ is back to 0.
 */
#include "engine/client/client_events.hpp"

#include <utility>
#include <vector>

#include "engine/core/server.hpp"
#include "engine/objects/player_record.hpp"

namespace engine {

ClientEvents::SinkId ClientEvents::add_sink(Sink sink) {
    const SinkId id = next_id_++;
    if (sink) sinks_.push_back({id, std::move(sink)});
    return id;
}

void ClientEvents::remove_sink(SinkId id) {
    // Emptied first: a sink may remove itself while events are delivered.
    for (auto& slot : sinks_) {
        if (slot.id == id) slot.sink = nullptr;
    }
    if (delivering_ == 0) drop_removed();
}

void ClientEvents::notify(const ClientEvent& event) {
    ++delivering_;
    // The destructor also runs when a sink throws, so the depth cannot stay raised and block later
    // clean-up.
    struct Done {
        ClientEvents& events;
        ~Done() {
            if (--events.delivering_ == 0) events.drop_removed();
        }
    } done{*this};
    // Index and size are read afresh each turn, so a sink added meanwhile gets this event too.
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
        if (!sinks_[i].sink) continue;
        const Sink sink = sinks_[i].sink;  // the list may grow while the sink runs
        sink(event);
    }
}

void ClientEvents::drop_removed() {
    std::erase_if(sinks_, [](const Slot& slot) { return !slot.sink; });
}

void deliver_chat(Server& server, PlayerRecord& player, std::string text, bool prefixed) {
    player.view.chat.push({text, prefixed});
    server.client_events().notify(ChatEvent{player.name, std::move(text), prefixed});
}

void open_form(Server& server, PlayerRecord& player, OpenForm form) {
    // Built first, because the next line moves the form away.
    FormEvent event{player.name, form.name};
    player.view.form = std::move(form);
    server.client_events().notify(event);
}

}  // namespace engine
