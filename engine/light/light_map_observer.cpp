/*
 * Passes map events straight on to the light functions, keeping no light state of its own.
 */
#include "engine/light/light_map_observer.hpp"

#include "engine/light/light.hpp"
#include "engine/map/map_block.hpp"

namespace engine {

namespace {
class LightFollowsMap final : public MapObserver {
public:
    explicit LightFollowsMap(Server& server) : server_(server) {}
    // Whether the block came without light is noted during this call, so its param1 must already
    // be filled in.
    void block_arrived(MapBlock& block, bool) override { light_block_arrived(server_, block); }
    void node_written(MapBlock& block, int index, const NodePos& p, platform::ContentId old_content,
                      std::uint8_t old_param1) override {
        // May first light every waiting block, so param1 can change far from p.
        light_node_written(server_, block, index, p, old_content, old_param1);
    }

private:
    // Not owned: the server must outlive the observer.
    Server& server_;
};
}  // namespace

std::unique_ptr<MapObserver> light_map_observer(Server& server) { return std::make_unique<LightFollowsMap>(server); }

}  // namespace engine
