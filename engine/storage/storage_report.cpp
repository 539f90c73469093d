#include "engine/storage/storage_report.hpp"

#include <iostream>

namespace engine {

void report_storage_problem(Server&, std::string_view text) { std::cerr << "error: " << text << '\n'; }

} // namespace engine
