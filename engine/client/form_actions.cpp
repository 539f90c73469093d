// Forms on a player's screen: opening a node's form, submitting and closing.
#include <string>
#include <utility>

#include "engine/client/action_support.hpp"
#include "engine/client/client_events.hpp"
#include "engine/client/form_text.hpp"
#include "engine/client/input_limits.hpp"
#include "engine/client/node_forms.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/map/node_access.hpp"
#include "engine/map/node_meta_data.hpp"
#include "engine/map/world_pos.hpp"
#include "engine/objects/player_record.hpp"
#include "platform/voxel_world.hpp"

namespace engine {

namespace {

constexpr std::string_view form_key = "form";

// Null for a position that gives no node, or a node without metadata. The false asks the map not
// to create metadata just because someone looked.
const NodeMetaData* meta_at(Server& server, const platform::Position& pos) {
    const auto node = world_node_pos(pos);
    return node ? server.map().meta(*node, false) : nullptr;
}

const std::string* meta_text(const NodeMetaData& meta, std::string_view key) {
    const auto it = meta.fields.find(key);
    return it == meta.fields.end() ? nullptr : &it->second;
}

// A form text that is present but empty counts as no form, and so does missing metadata.
bool keeps_form(const NodeMetaData* meta) {
    const std::string* form = meta ? meta_text(*meta, form_key) : nullptr;
    return form && !form->empty();
}

// One submission of the open form: its fields' default text, under what the player typed into
// it before, under what the player sent now.
ActionResult submit(Server& server, PlayerRecord& player, const platform::FormFields& sent) {
    if (!player.view.form) return ActionResult::refused("player " + player.name + " has no form open");
    // Tested before anything is stored, so a refused submission leaves the text typed earlier
    // unchanged.
    if (const std::string oversized = oversized_form_fields(sent); !oversized.empty())
        return ActionResult::refused(oversized);
    // Three layers, later ones winning: with default "a", typed "b" and sent "c" the handlers see
    // "c"; if the field is not sent this time they see "b".
    platform::FormFields fields = field_texts(player.view.form->text);
    for (const auto& [key, text] : player.view.form->typed) fields[key] = text;
    for (const auto& [key, text] : sent) {
        // A text field keeps what was typed into it; a button is sent only when pressed.
        if (fields.contains(key)) player.view.form->typed[key] = text;
        fields[key] = text;
    }
    // A copy, because closing resets the view's form and a handler may open another in its place
    // while this one is still being used.
    const OpenForm form = *player.view.form;

    // The presence of the key closes the form; its value does not matter.
    const bool closing = fields.count("quit") != 0;
    // The node may have changed since its form was opened, so this is tested at every submission.
    // If the form is gone, a plain submission is refused and the screen keeps it, while a closing
    // one clears the screen; neither reaches a handler.
    if (form.node_pos && !keeps_form(meta_at(server, *form.node_pos))) {
        const std::string gone = "the node at " + where(*form.node_pos) + " keeps no form any more";
        if (!closing) return ActionResult::refused(gone);
        player.view.form.reset();
        return ActionResult::done(player.name + " closed the form; " + gone);
    }
    // Closed before the handlers run, so that a form they open stays on the screen.
    if (closing) player.view.form.reset();

    const platform::ObjectHandle handle = player.handle;
    if (form.node_pos) {
        const platform::Position pos = *form.node_pos;
        return guarded_action(server, player.name + " form at " + where(pos), [&] {
            // Read inside the guard at the time of submitting, so the handler is that of the node
            // now standing there. A node without one still counts as submitted.
            const platform::NodeRecord node = read_node(server, pos);
            if (const auto on_form_submit = node_def_of(server, node.name).on_form_submit)
                on_form_submit(pos, "", fields, handle);
            return ActionResult::done(player.name + " submitted the form of " + node.name + " at " + where(pos));
        });
    }
    return guarded_action(server, player.name + " form \"" + form.name + "\"", [&] {
        // Handlers are asked until one answers true; if none does, the action is still done and
        // only the message differs.
        const bool handled = server.hooks().form_fields.run_until_true(handle, form.name, fields);
        return ActionResult::done(player.name + " submitted the form \"" + form.name + "\"" +
                                  (handled ? "" : "; no handler took it"));
    });
}

}  // namespace

bool open_node_form(Server& server, PlayerRecord& player, const platform::Position& pos) {
    const NodeMetaData* meta = meta_at(server, pos);
    if (!keeps_form(meta)) return false;
    // Filled once, at opening: later metadata changes do not alter the open form. Values are
    // escaped so that they stay text, "a]b" going in as "a\]b", and a missing key gives empty
    // text.
    std::string text = fill_placeholders(*meta_text(*meta, form_key), [&](std::string_view key) {
        const std::string* value = meta_text(*meta, key);
        return escape_form_text(value ? *value : std::string());
    });
    // The position kept here makes submit call the node's handler instead of the form_fields
    // hooks.
    open_form(server, player, OpenForm{"", std::move(text), pos, {}});
    return true;
}

namespace actions {

ActionResult submit_form(Server& server, std::string_view name, const platform::FormFields& fields) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    return player ? submit(server, *player, fields) : refusal;
}

// Closing is a submission carrying only "quit", so the handlers still receive the default and
// typed text of the fields.
ActionResult close_form(Server& server, std::string_view name) {
    ActionResult refusal;
    PlayerRecord* player = online_actor(server, name, refusal);
    return player ? submit(server, *player, {{"quit", "true"}}) : refusal;
}

ActionResult open_inventory(Server& server, std::string_view name) {
    ActionResult refusal;
    PlayerRecord* player = living_actor(server, name, refusal);
    if (!player) return refusal;
    // Without a node position, submissions of this form go to the form_fields hooks under an empty
    // name.
    open_form(server, *player, OpenForm{"", player->view.inventory_form, std::nullopt, {}});
    return ActionResult::done(player->name + " opened the inventory");
}

}  // namespace actions

}  // namespace engine
