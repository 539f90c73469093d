#pragma once
// Placeholder: replaced by the component's implementation.

namespace engine {

class Server;

class Log {
public:
    explicit Log(Server& server) : server_(server) {}

private:
    [[maybe_unused]] Server& server_;
};

} // namespace engine
