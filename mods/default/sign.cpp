// The wall sign: one line of text that players write in its form.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "mods/default/default.hpp"
#include "mods/default/devices.hpp"
#include "mods/default/nodes.hpp"
#include "platform/c_escape.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/protection.hpp"
#include "platform/settings.hpp"

namespace mods::default_nodes {

namespace {

constexpr std::string_view sign_form = "field[text;;${text}]";
// Counted in bytes by text.size(), so a UTF-8 letter of two bytes uses up two. A text of exactly
// 512 bytes still fits; 513 is refused.
constexpr std::size_t max_sign_text_bytes = 512;

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Handles a submitted form. Both refusals, for protection and for length, return before the log
// and the metadata are touched, so a refused text leaves the sign as it was and no "wrote" line in
// the log.
void write_sign(const platform::Position& pos, const platform::NodeFormFields& fields, platform::ObjectHandle sender) {
    const std::string name = platform::object_player_name(sender);
    if (platform::is_protected_for(pos, name)) {
        platform::report_protection_violation(pos, name);
        return;
    }
    const auto field = fields.find("text");
    // A form without the field counts as empty text. That passes the length check and is stored
    // like any other text, so it blanks the sign.
    const std::string text = field == fields.end() ? std::string() : field->second;
    if (text.size() > max_sign_text_bytes) {
        // An overlong text is refused whole, not cut, and the sender is told the limit.
        platform::send_chat_to_player(
            name, "The sign keeps its text: at most " + std::to_string(max_sign_text_bytes) + " bytes fit on it");
        return;
    }
    // Escaped, so that a sign text can neither end its log line nor forge another.
    platform::write_log("action", name + " wrote " + in_quotes(platform::c_escaped(text)) + " to sign at " +
                                      platform::position_text(pos));
    // The raw text goes under "text" and a quoted copy under "info_text": hello is stored as hello
    // and as "hello" with its quotes. Both must be written together, or the two would disagree.
    const auto meta = platform::node_meta(pos);
    platform::set_text(meta, "text", text);
    platform::set_text(meta, "info_text", in_quotes(text));
}

}  // namespace

void register_sign() {
    platform::NodeDef def;
    def.description = "Sign";
    def.draw_kind = "signlike";
    def.face_textures = {"default_sign_wall.png"};
    set_item_images(def, "default_sign_wall.png");
    def.param1_mode = "light";
    def.param2_mode = "wallmounted";
    def.passes_sunlight = true;
    def.ground_content = false;
    def.walkable = false;
    def.selection_box = platform::BoxSpec{"wallmounted", {}, {}, {}, {}};
    def.legacy_wall_mount = true;
    def.groups = {{"choppy", 2}, {"dig_immediate", 2}, {"attached_node", 1}};
    def.sounds = default_().node_sound_defaults();
    // A new sign gets its form here. Its info text is a bare pair of quotes, the same as
    // write_sign leaves for an empty text.
    def.on_created = [](const platform::Position& pos) {
        const auto meta = platform::node_meta(pos);
        platform::set_text(meta, "form", sign_form);
        platform::set_text(meta, "info_text", in_quotes(""));
    };
    def.on_form_submit = [](const platform::Position& pos, const std::string&, const platform::NodeFormFields& fields,
                            platform::ObjectHandle sender) { write_sign(pos, fields, sender); };
    platform::define_node("default:sign_wall", std::move(def));
}

}  // namespace mods::default_nodes
