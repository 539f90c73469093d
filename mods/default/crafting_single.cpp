// Recipes of one item each: fence, sign, torch, rail, chests, furnace, paper, book, shelf,
// ladder, and the bronze ingot.
#include <string>
#include <utility>

#include "mods/default/crafting.hpp"
#include "platform/content_registry.hpp"

namespace mods::default_crafting {

void single_recipes() {
    const std::string W = "group:wood", S = "group:stick", T = "group:stone", I = "default:steel_ingot";
    const std::string papyrus = "default:papyrus", paper = "default:paper", book = "default:book";
    shaped("default:fence_wood 2", {{S, S, S}, {S, S, S}});
    // The empty cells hold the stick in the middle column under the boards.
    shaped("default:sign_wall", {{W, W, W}, {W, W, W}, {"", S, ""}});
    shaped("default:torch 4", {{"default:coal_lump"}, {S}});
    shaped("default:rail 15", {{I, "", I}, {I, S, I}, {I, "", I}});
    shaped("default:chest", {{W, W, W}, {W, "", W}, {W, W, W}});
    // This grid differs from the plain chest's in the centre cell alone, where a steel ingot
    // replaces the empty one.
    shaped("default:chest_locked", {{W, W, W}, {W, I, W}, {W, W, W}});
    shaped("default:furnace", {{T, T, T}, {T, "", T}, {T, T, T}});
    shaped("default:paper", {{papyrus, papyrus, papyrus}});
    shaped("default:book", {{paper}, {paper}, {paper}});
    shaped("default:bookshelf", {{W, W, W}, {book, book, book}, {W, W, W}});
    shaped("default:ladder", {{S, "", S}, {S, S, S}, {S, "", S}});

    // This is the same record recipes::shapeless would build: one steel and one copper ingot,
    // placed anywhere.
    platform::CraftRecipe bronze;
    bronze.kind = "shapeless";
    bronze.output = "default:bronze_ingot";
    bronze.items = {"default:steel_ingot", "default:copper_ingot"};
    platform::define_craft_recipe(std::move(bronze));
}

}  // namespace mods::default_crafting
