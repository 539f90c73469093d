#pragma once
// The lock a running server holds on its world directory, so that a second program cannot
// open the same world and overwrite its saves.
#include <filesystem>

namespace engine {

class WorldLock {
public:
    // Takes the lock on `world_dir` (through the file "world.lock" in it); throws
    // std::runtime_error with the reason when another program holds it or it cannot be taken.
    explicit WorldLock(const std::filesystem::path& world_dir);
    ~WorldLock();
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace engine
