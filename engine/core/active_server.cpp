// The parts of the server every layer uses: the active server, the guarded run of a game
// callback and the time-of-day wrap. The rest of the server is built in engine/server/.
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/server.hpp"

namespace engine {

Server* detail::active_server = nullptr;

double wrap_time_of_day(double time) {
    const double wrapped = time - std::floor(time);
    return wrapped < 1 ? wrapped : 0;
}

bool has_active() { return detail::active_server != nullptr; }

ServerScope::ServerScope(Server& server) : previous_(detail::active_server) { detail::active_server = &server; }
ServerScope::~ServerScope() { detail::active_server = previous_; }

bool Server::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log().write("error", std::string(what) + ": " + e.what());
    } catch (...) {
        log().write("error", std::string(what) + ": unknown error");
    }
    return false;
}

}  // namespace engine
