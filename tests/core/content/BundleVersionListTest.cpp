#include "core/content/BundleVersionList.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using game::BundleVersionList;

// A member of the wrong JSON type is a refused entry, not a failed read.
TEST(BundleVersionListTest, EntriesWithANameOrDigestThatIsNotTextAreRefused) {
    const std::string digest(64, 'a');
    const std::string text = R"({"version": 2, "files": [)"
                             R"({"name": 5, "size": 1, "sha256": ")" + digest + R"("},)"
                             R"({"name": "b.bundle", "size": 1, "sha256": 7},)"
                             R"({"name": "c.bundle", "size": 1, "sha256": ")" + digest + R"("}]})";
    LogCapture log;

    const auto list = BundleVersionList::Parse(text, "vercdn");

    ASSERT_TRUE(list);
    ASSERT_EQ(list->files.size(), 1u);
    EXPECT_EQ(list->files[0].name, "c.bundle");
    EXPECT_TRUE(log.Contains(LogType::Error, "vercdn: refused the file name ''"));
    EXPECT_TRUE(log.Contains(LogType::Error, "vercdn: bad size or digest for 'b.bundle'"));
}

}  // namespace
