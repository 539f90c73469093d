#include "platform/closed_set.hpp"

namespace platform::closed_set_detail {

// Never called at run time. Some compilers still emit the body of the consteval check that
// names it, so it is defined; not being constexpr is what stops a literal outside the set.
void word_outside_the_set() {}

}  // namespace platform::closed_set_detail
