/*
 * Plain records that describe an alias, a chat command or a privilege; a privilege set holds each
 * name once, in sorted order.
 */
#pragma once
// Aliases, chat commands and privileges.
#include <functional>
#include <set>
#include <string>

namespace platform {

struct AliasPair {
    std::string old_name;
    std::string new_name;
};

using PrivilegeSet = std::set<std::string>;

struct ChatCommandDef {
    std::string params;
    std::string description;
    PrivilegeSet privileges;
    std::function<void(const std::string& caller, const std::string& param)> handler;
};

struct PrivilegeDef {
    std::string description;
};

}  // namespace platform
