/*
 * Holds an exclusive flock on a file in the world directory for the object's lifetime. The
 * constructor takes it without waiting or throws, and the destructor gives it up.
 */
#include "engine/storage/world_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

WorldLock::WorldLock(const std::filesystem::path& world_dir) {
    const std::string file = (world_dir / "world.lock").string();
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot lock the world (" + file + ": " + std::strerror(errno) + ")");
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno; closed here because no destructor runs after a
        // throwing constructor.
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK) throw std::runtime_error("the world is open in another program");
        throw std::runtime_error("cannot lock the world (" + file + ": " + std::strerror(error) + ")");
    }
}

WorldLock::~WorldLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace engine
