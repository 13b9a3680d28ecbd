#include "core/content/BundleVersionList.h"

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/TestSupport.h"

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
                             R"({"name": 5, "size": 1, "sha256": ")" +
                             digest +
                             R"("},)"
                             R"({"name": "b.bundle", "size": 1, "sha256": 7},)"
                             R"({"name": "c.bundle", "size": 1, "sha256": ")" +
                             digest + R"("}]})";
    LogCapture log;

    const auto list = BundleVersionList::Parse(text, "vercdn");

    ASSERT_TRUE(list);
    ASSERT_EQ(list->files.size(), 1u);
    EXPECT_EQ(list->files[0].name, "c.bundle");
    EXPECT_TRUE(log.Contains(LogType::Error, "vercdn: refused the file name ''"));
    EXPECT_TRUE(log.Contains(LogType::Error, "vercdn: bad size or digest for 'b.bundle'"));
}

// Two writers replacing the same record at once: each save puts one whole
// list in place, the last one read back is a list one of them wrote, and no
// temporary file is left.
TEST(BundleVersionListTest, ConcurrentSavesReplaceTheRecordWhole) {
    test::TempDir dir;
    const std::filesystem::path record = dir.Path() / "res";
    const auto writer = [&record](int version) {
        BundleVersionList list;
        list.version = version;
        for (int i = 0; i < 50; ++i)
            list.files.push_back({"bundle" + std::to_string(i) + ".bundle", i, std::string(64, 'a'), 0});
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(list.Save(record));
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();
    const auto read = BundleVersionList::Load(record);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->version == 1 || read->version == 2);
    EXPECT_EQ(read->files.size(), 50u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename(), "res") << "left behind: " << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
