#pragma once
// Answers craft queries from the recipe index.
//
// "normal": shaped recipes first, then shapeless, then tool repair. A shaped pattern matches the
// grid's used cells trimmed to their box, cell by cell (never mirrored); a shapeless list matches
// when its ingredients pair one to one with the used cells. Each used cell gives up one item.
// "cooking" and "fuel": the list must hold exactly one non-empty stack, which gives up one item.
//
// A consumed item named in the recipe's replacements leaves the replacement: in its own slot when
// that stack is used up, otherwise appended after the input slots, so the remainder lists the
// input slots in order followed by such leftovers. Without a match the result is empty with time
// 0 and the remainder is the input unchanged.
#include <utility>

#include "platform/craft_records.hpp"

namespace engine {

class Registry;
class CraftIndex;

std::pair<platform::CraftResult, platform::CraftRemainder> craft(const Registry& registry, const CraftIndex& index,
                                                                 const platform::CraftQuery& query);

}  // namespace engine
