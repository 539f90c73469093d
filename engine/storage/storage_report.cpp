/*
 * Writes storage problems to the server's log at its "error" level.
 */
#include "engine/storage/storage_report.hpp"

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"

namespace engine {

void report_storage_problem(Server& server, std::string_view text) { server.log().write("error", text); }

}  // namespace engine
