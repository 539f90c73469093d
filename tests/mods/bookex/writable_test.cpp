/*
 * Drives written books and paper notes through a test server, from using the held stack to the
 * text stored in its metadata. The fixture loads the modules, joins one player and keeps that
 * player's handle and inventory. A test puts a stack in a slot and wields it, uses it to open the
 * form, submits the form and reads the slot back. The order matters, since a submission may write
 * only to the stack that opened the form.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/client/player_actions.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/bookex/bookex.hpp"
#include "mods/default/default.hpp"
#include "mods/paperex/paperex.hpp"
#include "platform/content_registry.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace actions = engine::actions;
using platform::StackValue;

class WritableTest : public ::testing::Test {
protected:
    WritableTest()
        : t_({{"default", {}, mods::load_default},
              {"bookex", {}, mods::load_bookex},
              {"paperex", {}, mods::load_paperex}}) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        EXPECT_TRUE(actions::join(t_.server(), "ben").ok);
        ben = record().handle;
        inv = *platform::player_inventory(ben);
    }
    engine::PlayerRecord& record() { return *t_.server().objects().player_by_name("ben"); }
    // The slot is filled before it is wielded, so the player holds exactly this stack. A failed
    // ASSERT leaves only the helper; the calling test goes on.
    void hold(int slot, const std::string& itemstring) {
        platform::set_slot(inv, "main", slot, itemstring);
        ASSERT_TRUE(actions::wield(t_.server(), "ben", slot).ok);
    }
    // Form name and text joined by a space, so that one comparison covers both; an empty string
    // means no form is open.
    std::string open_form() {
        const auto& form = record().view.form;
        return form ? form->name + " " + form->text : "";
    }
    void use() { ASSERT_TRUE(actions::use(t_.server(), "ben").ok); }
    void submit(const std::string& text) {
        ASSERT_TRUE(actions::submit_form(t_.server(), "ben", {{"text", text}, {"ok", "OK"}}).ok);
    }
    std::string text_in(int slot) { return platform::stack_meta_text(platform::get_slot(inv, "main", slot)); }

    frostvale_test::TestServer t_;
    platform::ObjectHandle ben;
    platform::Inventory inv;
};

TEST_F(WritableTest, BookKeepsItsBaseFieldsAndTheWrittenText) {
    const platform::ItemDef* book = platform::lookup_item_def("default:book");
    EXPECT_EQ(book->description, "Book");
    EXPECT_EQ(book->inventory_image.name, "default_book.png");

    hold(1, "default:book 5");
    use();
    EXPECT_EQ(open_form(), "default:book size[8,8]textarea[1,1;6,6;text;Book;]button_exit[1,7;2,1;ok;OK]");
    submit("Day one: snow.");
    // All five books stay one stack and share the text.
    EXPECT_EQ(platform::stack_to_record(platform::get_slot(inv, "main", 1)).count, 5);
    EXPECT_EQ(text_in(1), "Day one: snow.");
    use();
    EXPECT_NE(open_form().find("text;Book;Day one: snow.]"), std::string::npos);
}

TEST_F(WritableTest, FormTextIsEscapedAndTheStoredTextExact) {
    // Holds the characters that separate parts of a form, the escape character itself and a line
    // break. In the form each of the first two kinds gets a backslash, so "]" becomes "\]", while
    // the line break passes unchanged.
    const std::string typed = "a]b;c,d[e\\f\nline";
    hold(1, "default:paper");
    use();
    submit(typed);
    EXPECT_EQ(text_in(1), typed);
    use();
    EXPECT_NE(open_form().find("text;Note;a\\]b\\;c\\,d\\[e\\\\f\nline]"), std::string::npos) << open_form();
}

TEST_F(WritableTest, OnlyTheStackThatOpenedTheFormIsWritten) {
    hold(1, "default:book");
    use();
    hold(2, "default:book 3");  // another stack of books
    submit("lost");
    // Neither the stack that has left the hand nor the one now in it may get the text.
    EXPECT_EQ(text_in(1), "");
    EXPECT_EQ(text_in(2), "");

    hold(1, "default:book");
    use();
    platform::set_slot(inv, "main", 1, "default:paper");  // the same slot, other item
    submit("lost");
    EXPECT_EQ(text_in(1), "");

    hold(1, "default:paper");
    use();
    platform::set_slot(inv, "main", 1, "default:book");  // a note's form never writes a book
    submit("lost");
    EXPECT_EQ(text_in(1), "");

    hold(1, "default:book");
    use();
    ASSERT_TRUE(actions::submit_form(t_.server(), "ben", {{"ok", "OK"}}).ok);  // no text field
    EXPECT_EQ(text_in(1), "");
}

TEST_F(WritableTest, ATextTooLongForTheBookWritesNothing) {
    hold(1, "default:book");
    use();
    // One byte over the limit, as each 'x' is one byte. The second round sends exactly 10000,
    // which shows that the limit itself is still allowed.
    submit(std::string(10001, 'x'));
    EXPECT_EQ(text_in(1), "");
    EXPECT_NE(record().view.chat.back().text.find("at most 10000 bytes"), std::string::npos);
    use();
    submit(std::string(10000, 'x'));
    EXPECT_EQ(text_in(1).size(), 10000u);
}

}  // namespace
