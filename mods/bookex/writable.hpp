#pragma once
// A base craft item made writable: using it opens a form with a text area, and the text
// submitted is stored as the stack's metadata text. The book and the note are made so.
#include <map>
#include <string>
#include <utility>

#include "platform/stack.hpp"

namespace mods {

// Which stack each player opened a writable form for: the form name and player name to the
// slot held and the stack as it was then. A submission writes only into that same stack.
struct WritableOpenForms {
    struct Opened {
        int wield_index = 0;
        platform::StackValue stack;
    };
    std::map<std::pair<std::string, std::string>, Opened> opened;
};

// Redefines `item` as a copy of its current definition with the use handler added, and adds
// the form handler. The form name is the item's name.
void make_writable(const std::string& item, const std::string& label);

}  // namespace mods
