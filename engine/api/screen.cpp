// The player's screen: forms, the inventory page, HUD elements and the hotbar, kept on each
// player's view as a client would be sent them.
#include "platform/screen.hpp"

#include <charconv>
#include <string>

#include "engine/client/client_events.hpp"
#include "engine/client/form_text.hpp"
#include "engine/core/log.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace platform {

namespace {

// The pointer leads into the player's own record, so callers edit the stored view in place. It is
// null when no online player has this handle, and the functions below turn that into a silent
// no-op or an empty answer.
engine::ClientView* view_of(ObjectHandle player) {
    auto* record = engine::active().objects().online_player(player);
    return record ? &record->view : nullptr;
}

// Null stands for two cases alike, no online player and an id that is not in that player's map, so
// changing an element after its removal does nothing.
HudElementSpec* hud_element(ObjectHandle player, HudElementId id) {
    auto* view = view_of(player);
    if (!view) return nullptr;
    const auto found = view->hud.find(id);
    return found == view->hud.end() ? nullptr : &found->second;
}

void refuse(std::string_view operation, const std::string& reason) {
    engine::active().log().write("error", std::string(operation) + ": " + reason);
}

}  // namespace

void show_form(std::string_view player_name, std::string_view form_name, const FormText& form) {
    engine::Server& server = engine::active();
    auto* player = server.objects().player_by_name(player_name);
    // A lookup by name can also find a player who has left, so the online flag needs its own test.
    if (!player || !player->online) return;
    engine::open_form(server, *player, engine::OpenForm{std::string(form_name), form, std::nullopt, {}});
}

std::string escape_form_text(std::string_view text) { return engine::escape_form_text(text); }

void set_inventory_form(ObjectHandle player, const FormText& form) {
    auto* view = view_of(player);
    if (!view) return;
    // The page is kept even when no form is open. An open form counts as the inventory page when
    // its name is empty and it has no node position.
    view->inventory_form = form;
    // An open inventory page shows the new page at once, as a client's does.
    if (view->form && view->form->name.empty() && !view->form->node_pos) view->form->text = form;
}

// A player who is not online yields an empty form, which a caller cannot tell from a page that was
// set to empty.
FormText inventory_form(ObjectHandle player) {
    const auto* view = view_of(player);
    return view ? view->inventory_form : FormText{};
}

HudElementId hud_add_element(ObjectHandle player, const HudElementSpec& spec) {
    auto* view = view_of(player);
    if (!view) return 0;
    // Ids come from a counter on this player's view, so two players can hold the same id for
    // different elements, and removing an element does not free its number.
    const HudElementId id = view->next_hud_id++;
    view->hud.emplace(id, spec);
    return id;
}

void hud_change_element(ObjectHandle player, HudElementId id, HudField field, std::string_view value) {
    auto* element = hud_element(player, id);
    if (!element) return;
    switch (field.id()) {
        case HudField::number: element->number = value; return;
        case HudField::text_field: element->text = value; return;
        case HudField::name: element->name = value; return;
        case HudField::direction: {
            int direction = 0;
            // The whole text must parse: "12x" stops at the x and is refused, as are an empty text
            // and a number too large for int. The element then keeps its old direction.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), direction);
            if (ec != std::errc() || end != value.data() + value.size())
                return refuse("hud_change_element", "direction \"" + std::string(value) + "\" is not a whole number");
            element->direction = direction;
            return;
        }
    }
}

void hud_change_element(ObjectHandle player, HudElementId id, HudField field, int value) {
    // Going through text lets both overloads share one switch: 2 becomes "2", which the direction
    // case parses back to 2. The temporary string lives until the call returns.
    hud_change_element(player, id, field, std::string_view(std::to_string(value)));
}

void hud_remove_element(ObjectHandle player, HudElementId id) {
    if (auto* view = view_of(player)) view->hud.erase(id);
}

// The flags are replaced as a whole, not merged with those set before.
void hud_set_builtin_flags(ObjectHandle player, const HudFlags& flags) {
    if (auto* view = view_of(player)) view->hud_flags = flags;
}

void set_hotbar_image(ObjectHandle player, const TextureSpec& image) {
    if (auto* view = view_of(player)) view->hotbar_image = image;
}

void set_hotbar_selected_image(ObjectHandle player, const TextureSpec& image) {
    if (auto* view = view_of(player)) view->hotbar_selected_image = image;
}

bool has_scalable_statbars() { return true; }

}  // namespace platform
