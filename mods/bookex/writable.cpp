/*
 * Gives an already defined craft item a text that players can edit. Using the item records the
 * player's slot and stack and shows a form with the current text. The submitted text comes back
 * through the form handler, and is written only if the player still holds the stack that was
 * recorded. The record is therefore made before the form is shown.
 */
#include "mods/bookex/writable.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/inventory.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/screen.hpp"

namespace mods {

namespace {

using platform::ObjectHandle;
using platform::StackValue;

constexpr std::size_t max_text_bytes = 10000;

WritableOpenForms& open_forms() { return platform::module_state<WritableOpenForms>(); }

platform::FormText writing_form(const std::string& label, const std::string& text) {
    // The text is escaped because characters such as ";" and "]" would otherwise end the field or
    // the element.
    return "size[8,8]textarea[1,1;6,6;text;" + label + ";" + platform::escape_form_text(text) +
           "]button_exit[1,7;2,1;ok;OK]";
}

void write_text(const std::string& item, ObjectHandle player, const std::string& text) {
    const StackValue held = platform::wielded_stack(player);
    if (platform::stack_name(held) != item) return;
    auto& opened = open_forms().opened;
    const auto it = opened.find({item, platform::object_player_name(player)});
    if (it == opened.end()) return;
    const WritableOpenForms::Opened was = it->second;
    // A player who has switched slots, or whose stack now has other metadata, would otherwise
    // overwrite a different text.
    if (platform::wield_index(player) != was.wield_index || held.metadata != was.stack.metadata) return;
    // Too long a text is refused as a whole, not cut, and the old text stays.
    if (text.size() > max_text_bytes) {
        platform::send_chat_to_player(platform::object_player_name(player),
                                      "Nothing was written: at most " + std::to_string(max_text_bytes) + " bytes fit");
        return;
    }
    platform::StackRecord record = platform::stack_to_record(held);
    record.metadata = text;
    const StackValue written = platform::make_stack(record);
    platform::set_wielded_stack(player, written);
    // The record follows the write, so a second submission from the same form still matches the
    // held stack.
    it->second.stack = written;
}

}  // namespace

void make_writable(const std::string& item, const std::string& label) {
    const platform::ItemDef* base = platform::lookup_item_def(item);
    // The item must be defined before this call; for an unknown name nothing is registered.
    if (!base) return;
    platform::ItemDef def = *base;
    def.on_use = [item, label](StackValue stack, ObjectHandle user, const platform::PointedTarget&) {
        const std::string name = platform::object_player_name(user);
        open_forms().opened[{item, name}] = {platform::wield_index(user), stack};
        platform::show_form(name, item, writing_form(label, platform::stack_meta_text(stack)));
        // An empty result leaves the held stack as it is.
        return std::optional<StackValue>{};
    };
    // The leading ":" permits defining a name that carries another mod's prefix.
    platform::define_craft_item(":" + item, std::move(def));
    platform::on_form_fields(
        [item](ObjectHandle player, const std::string& form_name, const platform::FormFields& fields) {
            if (form_name != item) return false;
            if (const auto text = fields.find("text"); text != fields.end()) write_text(item, player, text->second);
            return false;
        });
}

}  // namespace mods
