/*
 * Tests how forms travel between server and player. A form comes from a node's metadata on a right
 * click, from show_form or from the inventory page, and the player's view holds the open one. A
 * submission goes to the node's callback or to the form handlers, with default texts and earlier
 * input filled in under what was sent. Two fixtures record those submissions, and a last test
 * covers the text parsing alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/client_events.hpp"
#include "tests/support/event_text.hpp"
#include "engine/client/form_text.hpp"
#include "engine/client/input_limits.hpp"
#include "platform/hooks.hpp"
#include "platform/screen.hpp"
#include "tests/client/actions_fixture.hpp"

namespace {

using actions_test::ActionsFixture;
namespace actions = engine::actions;

const platform::Position sign_pos{2, 0, 0};
// The side of the sign that is clicked; a placed node would land at sign_pos + up, which is (2, 1,
// 0).
const platform::Vector up{0, 1, 0};

struct Submission {
    platform::Position pos;
    std::string form_name;
    platform::FormFields fields;
    std::string sender;
};

// A sign-like node whose metadata keeps a form with a placeholder.
class NodeForms : public ActionsFixture {
protected:
    NodeForms() {
        define_node("t:sign", [this](platform::NodeDef& def) {
            def.on_form_submit = [this](const platform::Position& pos, const std::string& form_name,
                                        const platform::NodeFormFields& fields, platform::ObjectHandle sender) {
                submissions.push_back({pos, form_name, fields, platform::object_player_name(sender)});
            };
        });
        // Replacing a node drops its metadata, so the sign is written first and its form and text
        // are set afterwards.
        platform::write_node(sign_pos, {"t:sign"});
        const auto meta = platform::node_meta(sign_pos);
        platform::set_text(meta, "form", "size[6,3]field[1,1;4,1;text;Text;${text}]button_exit[1,2;2,1;ok;OK]");
        // Holds [ ] ; and , which have a meaning in form text, so a value put in unescaped would
        // break the field apart.
        platform::set_text(meta, "text", "a[b];c,d");
        joined("ann");
        joined("bob");
        // Added after the joins, so events they may raise stay out of a list that is compared
        // whole.
        server().client_events().add_sink(
            [this](const engine::ClientEvent& e) { events.push_back(frostvale_test::event_text(e)); });
    }

    std::vector<Submission> submissions;
    std::vector<std::string> events;
};

TEST_F(NodeForms, RightClickOpensTheFormWithEscapedValues) {
    const auto result = actions::place(server(), "ann", sign_pos, up);
    ASSERT_TRUE(result.ok) << result.message;

    const auto& form = player("ann").view.form;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name, "");
    EXPECT_EQ(form->node_pos, sign_pos);
    EXPECT_EQ(form->text, "size[6,3]field[1,1;4,1;text;Text;a\\[b\\]\\;c\\,d]button_exit[1,2;2,1;ok;OK]");
    EXPECT_EQ(events, std::vector<std::string>{"form ann "});
    EXPECT_EQ(platform::read_node(sign_pos + up).name, "air");  // nothing was placed

    // The field's text as shown, unescaped, comes with the submission under what was sent.
    ASSERT_TRUE(actions::submit_form(server(), "ann", {{"ok", ""}}).ok);
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].pos, sign_pos);
    EXPECT_EQ(submissions[0].form_name, "");
    EXPECT_EQ(submissions[0].sender, "ann");
    EXPECT_EQ(submissions[0].fields, (platform::FormFields{{"text", "a[b];c,d"}, {"ok", ""}}));
    EXPECT_TRUE(player("ann").view.form) << "a submission without quit leaves the form open";
}

TEST_F(NodeForms, OnlyThePlayerShownTheFormReachesTheNode) {
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);

    // bob has joined but was never shown the form, so being a player is not enough to reach the
    // node.
    EXPECT_FALSE(actions::submit_form(server(), "bob", {{"text", "forged"}}).ok);
    EXPECT_TRUE(submissions.empty());

    // Closing submits once with "quit" and shuts the form; nothing further gets through.
    ASSERT_TRUE(actions::close_form(server(), "ann").ok);
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].fields, (platform::FormFields{{"text", "a[b];c,d"}, {"quit", "true"}}));
    EXPECT_FALSE(player("ann").view.form);
    EXPECT_FALSE(actions::submit_form(server(), "ann", {{"text", "late"}}).ok);
    EXPECT_FALSE(actions::close_form(server(), "ann").ok);
    EXPECT_EQ(submissions.size(), 1u);
}

TEST_F(NodeForms, ClosingSendsWhatThePlayerLastTyped) {
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    // Typed text outlives its submission while the form is open: "abc" replaces the default
    // "a[b];c,d", comes along when just "ok" is sent, and again with the "quit" that closing adds.
    ASSERT_TRUE(actions::submit_form(server(), "ann", {{"text", "abc"}}).ok);
    ASSERT_TRUE(actions::submit_form(server(), "ann", {{"ok", ""}}).ok);
    ASSERT_TRUE(actions::close_form(server(), "ann").ok);
    ASSERT_EQ(submissions.size(), 3u);
    EXPECT_EQ(submissions[1].fields, (platform::FormFields{{"text", "abc"}, {"ok", ""}}));
    EXPECT_EQ(submissions[2].fields, (platform::FormFields{{"text", "abc"}, {"quit", "true"}}));
}

TEST_F(NodeForms, InputOverTheLimitsIsRefusedWholeAndKeepsNothing) {
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    // One byte past the limit for a single text; within sits exactly on it.
    const std::string field(engine::max_form_field_bytes + 1, 'x');
    const std::string within(engine::max_form_field_bytes, 'x');
    // The first two break the limit with a value and with a name. In the third each field keeps
    // its own limit, so it is the sum that is refused.
    const platform::FormFields refused[] = {
        {{"text", field}},
        {{field, "x"}},
        {{"a", within}, {"b", within}, {"c", within}, {"d", within}, {"e", "x"}},  // the whole too long
    };
    for (const auto& fields : refused) {
        const auto result = actions::submit_form(server(), "ann", fields);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find("too long"), std::string::npos) << result.message;
    }
    EXPECT_TRUE(submissions.empty());
    ASSERT_TRUE(actions::close_form(server(), "ann").ok);  // nothing typed was kept
    EXPECT_EQ(submissions.at(0).fields, (platform::FormFields{{"text", "a[b];c,d"}, {"quit", "true"}}));

    // Chat has its own limit, tested on both sides: one byte more is refused and does not reach
    // bob, exactly the limit goes through.
    const auto chat = actions::chat(server(), "ann", std::string(engine::max_chat_line_bytes + 1, 'y'));
    EXPECT_FALSE(chat.ok);
    EXPECT_NE(chat.message.find("at most 2000"), std::string::npos) << chat.message;
    EXPECT_TRUE(player("bob").view.chat.empty());
    EXPECT_TRUE(actions::chat(server(), "ann", std::string(engine::max_chat_line_bytes, 'y')).ok);
}

TEST_F(NodeForms, TypedTextHoldingAPlaceholderIsNotFilled) {
    const auto meta = platform::node_meta(sign_pos);
    // escape_form_text keeps the default from being read as a placeholder; without it the node
    // would get "/say ann", since owner is set below.
    platform::set_text(meta, "form",
                       "field[cmd;;" + platform::escape_form_text("/say ${owner}") + "]label[0,0;${owner}]");
    platform::set_text(meta, "owner", "ann");
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    ASSERT_TRUE(actions::close_form(server(), "ann").ok);
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].fields.at("cmd"), "/say ${owner}");
}

TEST_F(NodeForms, FormOfANodeThatIsGoneIsNotSubmitted) {
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    platform::write_node(sign_pos, {"t:stone"});  // replaced: the metadata went with it

    // With the sign gone the submission is refused; closing still succeeds and shuts the form, but
    // sends nothing.
    EXPECT_FALSE(actions::submit_form(server(), "ann", {{"ok", ""}}).ok);
    EXPECT_TRUE(actions::close_form(server(), "ann").ok);
    EXPECT_TRUE(submissions.empty());
    EXPECT_FALSE(player("ann").view.form);
}

TEST_F(NodeForms, SneakOrAnOwnRightClickKeepsTheFormShut) {
    platform::set_wielded_stack(handle("ann"), platform::make_stack("t:stone 5"));
    platform::ControlState sneak;
    sneak.sneak = true;
    ASSERT_TRUE(actions::set_keys(server(), "ann", sneak).ok);
    // With sneak held the click places the wielded stone instead of opening the form: it lands
    // above the sign and the stack goes from 5 to 4.
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    EXPECT_FALSE(player("ann").view.form);
    EXPECT_EQ(platform::read_node(sign_pos + up).name, "t:stone");
    EXPECT_EQ(platform::wielded_stack(handle("ann")).count, 4);

    int clicks = 0;
    platform::amend_node_def("t:sign", [&](platform::NodeDef& def) {
        def.on_right_click = [&](const platform::Position&, const platform::NodeRecord&, platform::ObjectHandle,
                                 const platform::StackValue&) -> std::optional<platform::StackValue> {
            ++clicks;
            return std::nullopt;
        };
    });
    // Default keys release sneak, so this time the form stays shut because of the callback alone.
    ASSERT_TRUE(actions::set_keys(server(), "ann", {}).ok);
    ASSERT_TRUE(actions::place(server(), "ann", sign_pos, up).ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(player("ann").view.form);
}

class ShownForms : public ActionsFixture {
protected:
    ShownForms() { joined("ann"); }

    // Handlers that record what they got; `answers` says which of them claims the submission.
    void add_handlers(const std::vector<bool>& answers) {
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // i and answer are captured by value, since the loop variable and the caller's list
            // are gone by the time a form is submitted.
            platform::on_form_fields([this, i, answer = answers[i]](platform::ObjectHandle, const std::string& name,
                                                                    const platform::FormFields& fields) {
                calls.push_back({i, name, fields});
                return answer;
            });
        }
    }

    struct Call {
        std::size_t handler;
        std::string form_name;
        platform::FormFields fields;
    };
    std::vector<Call> calls;
};

TEST_F(ShownForms, ChainStopsAtTheFirstHandlerAnsweringTrue) {
    add_handlers({false, true, false});
    platform::show_form("ann", "t:menu", "size[4,2]field[0,0;3,1;who;Who;bob]button[0,1;2,1;go;Go]");
    ASSERT_TRUE(actions::submit_form(server(), "ann", {{"go", "Go"}}).ok);

    // The third handler is not called, since the second answered true. The shown default "bob"
    // comes along with the button that was sent.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handler, 0u);
    EXPECT_EQ(calls[1].handler, 1u);
    EXPECT_EQ(calls[1].form_name, "t:menu");
    EXPECT_EQ(calls[1].fields, (platform::FormFields{{"go", "Go"}, {"who", "bob"}}));
}

TEST_F(ShownForms, UnclaimedSubmissionReachesEveryHandlerAndTheInventoryPageIsNamedEmpty) {
    add_handlers({false, false});
    platform::set_inventory_form(handle("ann"), "size[8,9]button[0,0;1,1;next;>]");
    // Setting the inventory page does not open it, so a submission before open_inventory is
    // refused and reaches no handler; the two calls counted below come from the second try.
    EXPECT_FALSE(actions::submit_form(server(), "ann", {{"next", ">"}}).ok) << "nothing is open yet";
    ASSERT_TRUE(actions::open_inventory(server(), "ann").ok);
    ASSERT_TRUE(actions::submit_form(server(), "ann", {{"next", ">"}}).ok);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].form_name, "");
    EXPECT_EQ(calls[1].form_name, "");
}

TEST_F(ShownForms, FormOpenedByAHandlerWhileClosingStaysOpen) {
    // Closing calls the handlers with t:first, and this one shows t:second in the middle of it.
    // The close must leave that newer form alone instead of clearing the view afterwards.
    platform::on_form_fields([](platform::ObjectHandle player, const std::string& name, const platform::FormFields&) {
        if (name == "t:first") platform::show_form(platform::object_player_name(player), "t:second", "size[1,1]");
        return false;
    });
    platform::show_form("ann", "t:first", "size[1,1]");
    ASSERT_TRUE(actions::close_form(server(), "ann").ok);
    ASSERT_TRUE(player("ann").view.form);
    EXPECT_EQ(player("ann").view.form->name, "t:second");
}

TEST(FormText, FieldTextsAndPlaceholders) {
    // The short form has name, label and default; the longer one puts position and size in front.
    EXPECT_EQ(engine::field_texts("field[text;;hello]"), (platform::FormFields{{"text", "hello"}}));
    // Escapes are undone in names as well as values, an empty default still gives an entry, and
    // the label adds none.
    EXPECT_EQ(engine::field_texts("size[8,9;]textarea[1,1;6,6;body;Book;two\\;parts]field[1,7;2,1;t\\]x;;]"
                                  "label[0,0;not a field]"),
              (platform::FormFields{{"body", "two;parts"}, {"t]x", ""}}));
    // A field with no closing bracket gives nothing rather than a cut-off text.
    EXPECT_TRUE(engine::field_texts("field[1,1;2,1;cut;Cut;no end").empty());

    // Placeholders are filled only in the default texts of fields and areas, never escaped.
    const auto value = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    // The first case shows the edges: ${x} becomes <x>, an empty key is looked up and gives <>,
    // and ${y with no closing brace stays. The others leave placeholders alone in a field's label,
    // in a label element, after a backslash and outside an element.
    const struct {
        const char* form;
        const char* filled;
    } cases[] = {
        {"field[t;;a${x}b${}c${y]", "field[t;;a<x>b<>c${y]"},
        {"textarea[1,1;6,6;body;${label};${x}]", "textarea[1,1;6,6;body;${label};<x>]"},
        {"label[0,0;${secret}]field[1,1;2,1;f;${l};d]", "label[0,0;${secret}]field[1,1;2,1;f;${l};d]"},
        {"field[t;;/say \\${owner} ${x}]", "field[t;;/say \\${owner} <x>]"},
        {"a${x}", "a${x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::fill_placeholders(c.form, value), c.filled) << c.form;
}

}  // namespace
