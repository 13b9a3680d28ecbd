#include "core/content/BundleVersionList.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using game::BundleVersionList;

// A server list may carry names of any length: the log line that refuses one
// echoes only the start of it.
TEST(BundleVersionListTest, ARefusedNameIsEchoedCutShort) {
    const std::string name = "../" + std::string(100000, 'n');
    const std::string text = R"({"version": 1, "files": [{"name": ")" + name + R"(", "size": 1, "sha256": ")" +
                             std::string(64, 'a') + R"(", "pack": 0}]})";
    LogCapture log;
    const auto list = BundleVersionList::Parse(text, "vercdn");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->files.empty());
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string line = log.Entries().front().message;
    EXPECT_NE(line.find("refused the file name '../nnn"), std::string::npos) << line.substr(0, 100);
    EXPECT_LT(line.size(), 400u);
}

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
