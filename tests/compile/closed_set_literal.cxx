// Compiled by the build's tests with WORD set to a literal: a word of the set builds, any other does not.
#include "platform/definition_kinds.hpp"

int main() {
    platform::Param2Mode mode = WORD;
    return mode == "none" ? 0 : 1;
}
