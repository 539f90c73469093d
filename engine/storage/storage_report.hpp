#pragma once
// Where storage problems are reported.
#include <string_view>

namespace engine {

class Server;

void report_storage_problem(Server& server, std::string_view text);

}  // namespace engine
