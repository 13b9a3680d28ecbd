#include "core/content/BundleVersionList.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::LogCapture;
using engine::LogType;

// A server list may carry names of any length: the log line that refuses one
// echoes only the start of it.
TEST(BundleVersionListTest, ARefusedNameIsEchoedCutShort) {
    const std::string name = "../" + std::string(100000, 'n');
    const std::string text = R"({"version": 1, "files": [{"name": ")" + name + R"(", "size": 1, "sha256": ")" +
                             std::string(64, 'a') + R"(", "pack": 0}]})";
    LogCapture log;
    const auto list = game::BundleVersionList::Parse(text, "vercdn");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->files.empty());
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string line = log.Entries().front().message;
    EXPECT_NE(line.find("refused the file name '../nnn"), std::string::npos) << line.substr(0, 100);
    EXPECT_LT(line.size(), 400u);
}

}  // namespace
