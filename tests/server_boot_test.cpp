#include <gtest/gtest.h>

#include "tests/support/test_server.hpp"

TEST(ServerBoot, CreatesWorldDirectory) {
    frostvale_test::TestServer t;
    EXPECT_TRUE(std::filesystem::exists(t.dir()));
    EXPECT_TRUE(engine::has_active());
}
