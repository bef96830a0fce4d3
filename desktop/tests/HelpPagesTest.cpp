// The help pages copied beside the executables: every topic the program
// asks for exists, every link between pages leads somewhere, and the help
// commands hand the desktop's opener the right page.
#include "core/common/Object/Object.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/NewProject/NewProject.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/ui/Opener.h"
#include "platform/ui/TreeView.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/explorer/LinkingControl.h"
#include "testing/TraceCapture.h"
#include "ui/Help/Help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace fs = std::filesystem;

namespace {

// Returns the executable's folder as UTF-16 text. The command test joins it to the help subfolder
// by plain concatenation, so that test relies on the folder ending in a separator.
std::u16string ExeFolder()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetExeFolder(folder);
    return std::u16string(XZorString::View(folder));
}

// The help pages' folder beside the executable; the page-check test lists the .htm files directly
// inside it.
fs::path HelpFolder()
{
    return fs::path(ExeFolder()) / "Velmora";
}

// Stands in for the help viewer: instead of showing a topic it adds the name to a set, so each
// distinct topic asked for is kept once. A null topic is recorded as the empty string, which the
// set comparison below would reject.
class CTopicRecorder final : public CZorBaseImpl<CZorObject, IZorUiHelp> {
public:
    std::set<std::u16string> topics;
    void ShowTopic(const char16_t* topic) override { topics.insert(topic ? topic : u""); }

private:
    ~CTopicRecorder() override = default;
};

class HelpTopicsTest : public ZorLeakChecked<qmde_test::SeriesLockMade> {};

// Every call below hands the recorder to the code under test, so whatever topic that code picks
// ends up in one set. The set is compared with the expected pages, and then each page, resolved
// the way the window layer resolves it, must exist on disk.
TEST_F(HelpTopicsTest, EveryTopicTheProgramNamesIsAPage)
{
    const auto help = ZorNew<CTopicRecorder>();
    CZorPtr<IZorUiExpApplication> application;
    CQmdeApplication::Create(application);
    // The contents call goes through the same recorder as the node and tab topics.
    application->ShowHelpContents(help.Get());

    // F1 on every node of a new project.
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    ASSERT_TRUE(application->InitNewProject(storage.Get(), u"Project1"));
    const auto control = ZorNew<CLinkingControl>();
    CZorPtr<IZorUiExpProjectCallback> callback;
    // Opening the fresh storage yields the project callback whose tree-view callback supplies the
    // per-node help topics asked for below.
    ASSERT_TRUE(application->OpenProject(nullptr, control.Get(), nullptr, storage.Get(), callback));
    CZorPtr<IZorUiExpTreeViewCallback> rules;
    callback->GetTreeViewCallback(rules);
    ASSERT_TRUE(rules);
    CZorPtr<IZorArray> keys;
    // The keys found under the project's top node are the nodes whose F1 topics are gathered; the
    // result is asserted present before it is walked.
    XZorUiExpTreeControl::FindChildrenByClass(0, true, XQmdeStorageRoot::GetProjectTop(storage.Get()).Get(), keys);
    ASSERT_TRUE(keys);
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        (void)rules->GetHelpTopic(help.Get(), CZorPtr<IZorStnKey>::Query(element).Get());
    }
    // Both callbacks are released ahead of Clear, so neither still refers to the project when its
    // storage is emptied.
    callback.Reset();
    rules.Reset();
    storage->Clear();

    // The tabs that have pages of their own.
    ZorNew<CQmdeModelPerformanceCallback>(nullptr)->GetHelpTopic(help.Get());
    // The tab callbacks are built with a null argument and still answer their topic.
    ZorNew<CQmdeModelTestCallback>(nullptr)->GetHelpTopic(help.Get());
    {
        const ZorTraceCapture traces; // the Variables tab without a model asks for its sources all the same
        ZorNew<CQmdeModelVariablesCallback>(nullptr)->GetHelpTopic(help.Get());
        // Exactly one trace is expected, the one the comment above names; a second trace from this
        // tab fails the test.
        EXPECT_EQ(traces.Count(), 1u);
    }
    ZorNew<CQmdeCumulativeSettingsCallback>(nullptr)->GetHelpTopic(help.Get());
    ZorNew<CQmdeNodeSourceCallback>(nullptr)->GetHelpTopic(help.Get());

    // Because topics form a set, nodes sharing a page count once; a missing or an extra topic
    // fails the comparison.
    EXPECT_EQ(help->topics,
              (std::set<std::u16string>{u"home.htm", u"Node.Modelling.htm", u"Node.Model.htm", u"Node.Trading.htm",
                                        u"Node.Broker.htm", u"Node.Model.Testing.htm", u"Node.Model.Variables.htm",
                                        u"Node.Modelling.Settings.htm", u"Syntax.Overview.htm"}));

    // Each as the window layer turns it into a page, the viewer's default
    // page and the two web pages' local defaults with them.
    CZorPtr<IZorString> helpFile, windowType;
    // The help file path is the base each topic is joined to with "::/" and the window suffix, and
    // pui::HelpPage turns that string into the path checked on disk.
    application->GetHelpFile(helpFile, windowType);
    const std::u16string file(XZorString::View(helpFile));
    std::vector<std::u16string> pages{pui::HelpPage(file + u">QmWindow")};
    for (const auto& topic : help->topics)
        pages.push_back(pui::HelpPage(file + u"::/" + topic + u">QmWindow"));
    for (const auto get : {&QmxxGetForumPageAddress, &QmxxGetContactPageAddress}) {
        CZorPtr<IZorString> address;
        get(address, true);
        const std::u16string text(XZorString::View(address));
        // rfind with start position 0 can only match at index 0, so this asserts a prefix.
        ASSERT_EQ(text.rfind(u"file://", 0), 0u) << std::string(text.begin(), text.end());
        pages.push_back(text.substr(7));
    }
    for (const auto& page : pages)
        EXPECT_TRUE(fs::is_regular_file(fs::path(page))) << std::string(page.begin(), page.end());
}

// Checks only .htm files directly in the help folder and needs at least 12 of them. Each must
// contain no script, declare UTF-8 in the exact meta form, be well-formed UTF-8, and link only to
// files beside it.
TEST(HelpPagesTest, PagesAreScriptFreeUtf8AndTheirLinksLeadToPages)
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(HelpFolder())) {
        if (entry.path().extension() == ".htm")
            pages.push_back(entry.path());
    }
    ASSERT_GE(pages.size(), 12u);
    // Captures the double-quoted value of an href or src attribute, in any letter case;
    // single-quoted or unquoted values are not matched and so go unchecked.
    const std::regex link(R"((?:href|src)\s*=\s*"([^"]*)\")", std::regex::icase);
    // A script tag, any on-handler attribute such as onclick=, or a javascript: address fails the
    // page.
    const std::regex script(R"(<script|\bon[a-z]+\s*=|javascript:)", std::regex::icase);
    for (const auto& page : pages) {
        const std::string text = ZorTestReadFile(page);
        const std::string name = page.filename().string();
        EXPECT_FALSE(std::regex_search(text, script)) << name;
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << name;
        // Well-formed UTF-8: lead bytes followed by their continuation bytes.
        for (size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // The lead byte's high bits give the number of continuation bytes: 110xxxxx one,
            // 1110xxxx two, 11110xxx three. For example 0xE2 >> 4 is 14, so two follow. A stray
            // continuation byte or 0xF8 and above maps to 9, and the next assertion fails.
            const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
            ASSERT_LT(extra, 4u) << name << " byte " << i;
            // Each continuation byte must exist before the end and carry the bit pattern 10xxxxxx,
            // that is, its top two bits equal 2.
            for (size_t k = 1; k <= extra; ++k)
                ASSERT_TRUE(i + k < text.size() && (static_cast<unsigned char>(text[i + k]) >> 6) == 2)
                    << name << " byte " << i;
            i += extra + 1;
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
            std::string target = (*it)[1].str();
            // A colon would mean a scheme such as http: or mailto:, so every target must be a
            // relative path.
            EXPECT_EQ(target.find(':'), std::string::npos) << name << " links outside: " << target;
            // Drops the fragment. A pure "#anchor" link leaves an empty target and is not looked
            // up; when there is no '#', npos keeps the whole string.
            target = target.substr(0, target.find('#'));
            if (!target.empty()) {
                EXPECT_TRUE(fs::is_regular_file(page.parent_path() / target)) << name << " -> " << target;
            }
        }
    }
}

using HelpCommandsTest = qmde_test::DesktopMainWindowTest;

// F1 with nothing selected opens the home page as a plain path, while the forum command opens its
// page as a file URL. After a new project and a selected Broker row, F1 opens that node's page.
// The fixture's opened list records what reached the opener.
TEST_F(HelpCommandsTest, ContentsForumAndF1OnTheBrokerOpenTheLocalPages)
{
    // Switched off before Start, so no examples wizard is part of startup.
    ASSERT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    Start();
    const std::u16string help = ExeFolder() + u"Velmora/";

    Command(ZorUiExpCmdHelp);
    Command(kQmdeCmdForumPage);
    EXPECT_EQ(opened, (std::vector<std::u16string>{help + u"home.htm", u"file://" + help + u"forum.htm"}));

    // Emptied so the last expectation sees only what the F1 on the Broker opens.
    opened.clear();
    Command(ZorUiExpCmdNew);
    ASSERT_TRUE(SelectRow(u"Broker"));
    Command(ZorUiExpCmdHelp);
    EXPECT_EQ(opened, std::vector<std::u16string>{help + u"Node.Broker.htm"});
}

} // namespace
