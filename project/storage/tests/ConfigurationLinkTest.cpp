// A settings table that is a symbolic link (settings kept in a synced or
// shared folder) is saved into the file the link names, and the link stays;
// a saved table keeps the permissions it had.
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "project/storage/tests/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zor_settings_test;

class ConfigurationLinkTest : public zor_csv_test::CsvFolderTest {
protected:
    // Merging B=2 into a table holding "A,i,1" keeps A, so the expected result is
    // "A,i,1\r\nB,i,2\r\n".
    [[nodiscard]] CZorPtr<IZorRc> SaveB()
    {
        return ZorDbCsvSaveConfiguration(Folder(), ZorDbCsvConfigurationTable, Pairs({{u"B", Int(2)}}).Get());
    }

    // The names in a folder below the test's root (which holds "db").
    std::vector<std::string> NamesIn(const std::string& below) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / below))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ConfigurationLinkTest, ALinkedTableIsSavedIntoTheLinksTarget)
{
    struct Row {
        const char* what;
        std::function<void(const fs::path& link)> make;
    };
    const fs::path shared = root_ / "shared";
    // The links are made in the db folder, so the relative target "../shared/settings.csv"
    // resolves from there to the shared file.
    const Row rows[] = {
        {"absolute link", [&](const fs::path& link) { fs::create_symlink(shared / "settings.csv", link); }},
        {"relative link", [&](const fs::path& link) { fs::create_symlink("../shared/settings.csv", link); }},
        {"chain of two",
         [&](const fs::path& link) {
             // This chain runs Configuration.csv to middle.csv to shared/settings.csv. The first
             // link may name middle.csv before middle.csv exists.
             fs::create_symlink("middle.csv", link);
             fs::create_symlink(shared / "settings.csv", Native("middle.csv"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from empty folders, so links and files from the previous row cannot
        // affect it.
        fs::remove_all(root_ / "db");
        fs::remove_all(shared);
        fs::create_directories(root_ / "db");
        ZorTestWriteFile(shared / "settings.csv", "A,i,1\r\n");
        row.make(Native("Configuration.csv"));
        // The names are taken after the links are made, so in the chain case middle.csv is
        // expected to remain.
        const auto before = NamesIn("db");
        const auto rc = SaveB();
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        // Saving through the link must not replace the link with a regular file.
        EXPECT_TRUE(fs::is_symlink(Native("Configuration.csv")));
        EXPECT_EQ(ZorTestReadFile(shared / "settings.csv"), "A,i,1\r\nB,i,2\r\n");
        // Nothing of the save is left beside the link or the target.
        EXPECT_EQ(NamesIn("db"), before);
        // The shared folder must hold only the target, with no side file left there by the save.
        EXPECT_EQ(NamesIn("shared"), std::vector<std::string>{"settings.csv"});
    }
}

TEST_F(ConfigurationLinkTest, ASavedTableKeepsItsPermissions)
{
    using P = fs::perms;
    struct Row {
        const char* what;
        bool behindLink;
        P mode;
    };
    const Row rows[] = {
        {"owner only", false, P::owner_read | P::owner_write},
        {"group may read", false, P::owner_read | P::owner_write | P::group_read},
        {"owner only, behind a link", true, P::owner_read | P::owner_write},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(root_ / "db");
        fs::create_directories(root_ / "db");
        // Behind a link the real table lies outside db, so its mode is checked on the target, not
        // on the link.
        const fs::path table = row.behindLink ? root_ / "settings.csv" : Native("Configuration.csv");
        ZorTestWriteFile(table, "A,i,1\r\n");
        // The mode is set on the target before any link exists, and every mode keeps owner_write.
        fs::permissions(table, row.mode);
        if (row.behindLink)
            fs::create_symlink(table, Native("Configuration.csv"));
        const auto rc = SaveB();
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(ZorTestReadFile(table), "A,i,1\r\nB,i,2\r\n");
        // Masking with P::mask keeps only permission bits. The equality then demands that
        // group_read survives and that no bit is added, so "owner only" must come back exactly as
        // owner read and write.
        EXPECT_EQ(fs::status(table).permissions() & P::mask, row.mode);
    }
}

} // namespace
