// The example projects: how the generator turns the text files into
// projects, and the files the build made beside the tests, each opened,
// checked and compiled as the program would.
#include "core/common/System/System.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Examples.h"
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/PriceLockMade.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/Text/CodePage.h"
#include "testing/TraceCapture.h"
#include "testing/explorer/LinkingControl.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <string>
#include <vector>

using namespace qmde_test;

// Test names carry the file name, never the row's bytes.
void PrintTo(const QmdeExampleBuilderRow& row, std::ostream* out)
{
    *out << zor::platform::Utf16ToUtf8(row.fileName);
}

namespace {

// Each line gets its own newline, including the last, so several errors print one per line in a
// failure message.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// The keys under top, in pre-order, whose node has the class id.
std::vector<CZorPtr<IZorStnKey>> KeysOfClass(IZorStnKey* top, uint64_t classId)
{
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(classId, true, top, keys);
    std::vector<CZorPtr<IZorStnKey>> out;
    // When nothing matches, keys may stay null, and the loop then yields an empty vector.
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        out.push_back(CZorPtr<IZorStnKey>::Query(element));
    }
    return out;
}

std::u16string Label(IZorStnKey* key)
{
    CZorPtr<IZorString> text;
    ZorUiExpNodeOf(key)->GetText(text);
    return ZorTestText(text);
}

// Lone LF and lone CR become CRLF and an existing CRLF is kept, so "a\rb\r\r\n" gives
// "a\r\nb\r\n\r\n". A leading UTF-8 BOM is dropped, and truncated, overlong or surrogate sequences
// make decoding fail.
TEST(ExampleTextTest, TextsTakeTheSourceEditorsLineEndsAndMustBeUtf8)
{
    struct Row {
        const char* bytes;
        bool valid;
        const char16_t* text;
    };
    const Row rows[] = {
        {"a\nb\n", true, u"a\r\nb\r\n"},
        {"a\r\nb", true, u"a\r\nb"},
        {"a\rb\r\r\n", true, u"a\r\nb\r\n\r\n"},
        {"\xEF\xBB\xBFx = 1;", true, u"x = 1;"},
        {"// caf\xC3\xA9 \xE2\x82\xAC", true, u"// caf\u00e9 \u20ac"},
        {"", true, u""},
        {"a\xFF", false, u""},
        {"\xC3", false, u""},
        // Overlong "/" and a surrogate written as UTF-8.
        {"\xC0\xAF", false, u""},
        {"\xED\xA0\x80", false, u""},
    };
    for (const Row& row : rows) {
        // The text starts as "stale" and is compared only for valid rows, so an invalid row sets
        // no rule for what the output holds.
        std::u16string text = u"stale";
        EXPECT_EQ(QmdeDecodeExampleText(row.bytes, text), row.valid) << row.bytes;
        if (row.valid) {
            EXPECT_EQ(text, row.text) << row.bytes;
        }
    }
}

class ExampleGeneratorTest : public ZorTestFolder<ZorLeakChecked<PriceLockMade>> {
protected:
    ExampleGeneratorTest() { CQmdeApplication::Create(app_); }

    bool Generate(std::u16string_view name, CZorPtr<IZorStnStorage>& storage, std::vector<std::string>& errors)
    {
        // The example texts are read from the "texts/" folder inside the test folder. The
        // application made by the constructor is passed in as well.
        return QmdeGenerateExample(app_.Get(), name, Path("texts/"), storage, errors);
    }

    CZorPtr<IZorUiExpApplication> app_;
};

TEST_F(ExampleGeneratorTest, SourceNodesHoldTheirFilesText)
{
    // The file is written with LF line ends. The node's label comes from the file name without
    // ".txt", and its text comes out with CRLF.
    Put("texts/_New/Source1.txt", "// skeleton\nx = 1;\n");
    CZorPtr<IZorStnStorage> storage;
    std::vector<std::string> errors;
    ASSERT_TRUE(Generate(u"_New", storage, errors)) << Joined(errors);
    EXPECT_TRUE(errors.empty());
    const auto top = XQmdeStorageRoot::GetProjectTop(storage.Get());
    const auto sources = KeysOfClass(top.Get(), kQmdeNodeSourceClassId);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(Label(sources[0].Get()), u"Source1");
    CZorPtr<IZorString> text;
    CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(sources[0].Get()))->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), u"// skeleton\r\nx = 1;\r\n");
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(storage.Get()));
    // The storage is cleared before the fixture ends.
    storage->Clear();
}

TEST_F(ExampleGeneratorTest, ABadTextStopsTheExampleWithTheFilesName)
{
    struct Row {
        const char* name;
        std::map<std::string, std::string> files;
        const char16_t* example;
        std::string error;
    };
    // The expected errors begin with the folder path in UTF-8, followed by the file name.
    const std::string folder = zor::platform::Utf16ToUtf8(Path("texts/_New/"));
    const Row rows[] = {
        {"missing", {}, u"_New", folder + "Source1.txt: missing"},
        {"not UTF-8", {{"Source1.txt", "x = \"\xE9\";"}}, u"_New", folder + "Source1.txt: is not UTF-8"},
        {"unknown label", {{"Source1.txt", "x = 1;"}, {"Source2.txt", "y = 1;"}}, u"_New",
         folder + "Source2.txt: names no source node"},
        {"unknown example", {}, u"Nothing_Such", "Nothing_Such: no such example"},
    };
    for (const Row& row : rows) {
        // The texts folder is rebuilt for each row, so files from an earlier row never reach a
        // later one. "_New" exists even when a row puts no file, as in the "missing" row.
        std::filesystem::remove_all(Native("texts"));
        std::filesystem::create_directories(Native("texts/_New"));
        for (const auto& [file, bytes] : row.files)
            Put("texts/_New/" + file, bytes);
        CZorPtr<IZorStnStorage> storage;
        std::vector<std::string> errors;
        EXPECT_FALSE(Generate(row.example, storage, errors)) << row.name;
        // A failed generation hands back no storage at all.
        EXPECT_FALSE(storage) << row.name;
        ASSERT_EQ(errors.size(), 1u) << row.name << ": " << Joined(errors);
        // rfind with position 0 matches only at the start, so the error only has to begin with the
        // expected text.
        EXPECT_EQ(errors[0].rfind(row.error, 0), 0u) << row.name << ": " << errors[0];
    }
}

// The build step itself: one bad example stops it before any file is
// written, and an example file that was there keeps its bytes.
TEST_F(ExampleGeneratorTest, TheGeneratorWritesNothingWhenAnExampleFails)
{
    // This older output must keep the bytes "old" after the failed run.
    Put("out/ZXmpls/_New.zex", "old");
    std::filesystem::create_directories(Native("texts/_New"));
    // SelfTest_Generic is good and comes first on the command line, while _New lacks its
    // Source1.txt. The good example's file must still not be written.
    Put("texts/SelfTest_Generic/Trend.txt", "x = 1;");
    CZorPtr<IZorString> exeFolder;
    XZorSystem::GetExeFolder(exeFolder);
    // Every path is single-quoted for the shell, and standard error goes to errors.txt so the
    // message can be checked afterwards.
    const std::string command = "'" + zor::platform::Utf16ToUtf8(XZorString::View(exeFolder)) +
                                "qm_examples_generator' '" + Native("texts").string() + "' '" +
                                Native("out").string() + "' SelfTest_Generic _New 2>'" +
                                Native("errors.txt").string() + "'";
    const int status = std::system(command.c_str());
    // WIFEXITED rules out a signal before the exit code is read, and exit code 1 is the failure
    // the generator reports.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(Content("errors.txt").find("_New/Source1.txt: missing"), std::string::npos) << Content("errors.txt");
    EXPECT_EQ(Content("out/ZXmpls/_New.zex"), "old");
    EXPECT_FALSE(Exists("out/ZXmpls/SelfTest_Generic.zex"));
}

// There is one instance per builder row. The destructor clears any storage a test left open.
class ExampleFileTest : public ZorLeakChecked<PriceLockMade>,
                        public ::testing::WithParamInterface<QmdeExampleBuilderRow> {
protected:
    ExampleFileTest() { CQmdeApplication::Create(app_); }
    ~ExampleFileTest() override
    {
        if (storage_)
            storage_->Clear();
    }

    CZorPtr<IZorUiExpApplication> app_;
    CZorPtr<IZorStnStorage> storage_;
};

// Each example the generator has a builder for, in the file the build made
// where the program looks for it; the catalogue's other rows join as their
// builders come.
TEST_P(ExampleFileTest, OpensRelinksAndCompilesOffline)
{
    // The catalogue entry is found by file name, and its wizard id gives the path where the
    // program looks for the file.
    const QmdeExampleEntry* entry = QmdeFindExample(GetParam().fileName);
    ASSERT_NE(entry, nullptr);
    CZorPtr<IZorString> path;
    XQmdeExamples::GetExamplePath(entry->wizardId, path);
    ASSERT_TRUE(path);
    CZorPtr<IZorIntegerMap> factory;
    app_->GetClassFactory(factory);
    const auto read = ZorUiExpReadProjectFile(
        path->GetText(), factory.Get(), [this](uint64_t tag) { return app_->AcceptFileVersion(tag); }, storage_);
    ASSERT_FALSE(read) << ZorRcTextUtf8(read);

    const auto control = ZorNew<CLinkingControl>();
    CZorPtr<IZorUiExpProjectCallback> callback;
    ASSERT_TRUE(app_->OpenProject(nullptr, control.Get(), nullptr, storage_.Get(), callback));
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(storage_.Get()));

    const auto top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    const auto models = KeysOfClass(top.Get(), kQmdeNodeModelClassId);
    ASSERT_FALSE(models.empty());
    // Every model must build its input and compile to at least one real variable. A failure names
    // the model's label.
    for (const auto& key : models) {
        const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(key.Get()));
        const std::string label = zor::platform::Utf16ToUtf8(Label(key.Get()));
        CZorPtr<IQmrtAtomicInput> input;
        const auto built = model->BuildModelInput(0, input);
        EXPECT_FALSE(built) << label << ": " << ZorRcTextUtf8(built);
        CZorPtr<IZorArray> discrete;
        CZorPtr<IZorArray> real;
        const auto compiled = QmdeReadModelVariables(model.Get(), discrete, real, nullptr);
        EXPECT_FALSE(compiled) << label << ": " << ZorRcTextUtf8(compiled);
        EXPECT_TRUE(real && real->GetCount() > 0) << label;
    }
    CZorPtr<IQmrtTradingInput> trading;
    const auto tradingRc = XQmdeTradingInput::BuildTradingInput(top.Get(), trading);
    EXPECT_FALSE(tradingRc) << ZorRcTextUtf8(tradingRc);
    // The project callback is released here, before the destructor clears the storage.
    callback.Reset();
}

// Underscores are dropped and each UTF-16 unit is narrowed to one char, so "Macd_Fixed" becomes
// "MacdFixed". Only ASCII file names stay readable.
std::string RowName(const ::testing::TestParamInfo<QmdeExampleBuilderRow>& info)
{
    std::string name;
    for (const char16_t c : info.param.fileName)
        if (c != u'_')
            name += static_cast<char>(c);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Generated, ExampleFileTest, ::testing::ValuesIn(QmdeExampleBuilders().begin(),
                                                                         QmdeExampleBuilders().end()),
                         RowName);

// What the wizard can lead to exists, and nothing else has a file.
TEST(ExampleCatalogueTest, EveryPathTheWizardGivesExistsAndNoOther)
{
    for (const QmdeExampleEntry& entry : QmdeExampleCatalogue()) {
        CZorPtr<IZorString> path;
        XQmdeExamples::GetExamplePath(entry.wizardId, path);
        ASSERT_TRUE(path) << entry.wizardId;
        EXPECT_TRUE(XZorString::View(path).ends_with(u"/ZXmpls/" + std::u16string(entry.fileName) + u".zex"))
            << entry.wizardId;
    }
    // The ids checked are the new-project id and every id from 63000 to 63999.
    std::vector<uint64_t> ids{kQmdeExampleNewProject};
    for (uint64_t id = 63000; id < 64000; ++id)
        ids.push_back(id);
    const ZorTraceCapture traces;  // each id that names no example is traced
    for (const uint64_t id : ids) {
        CZorPtr<IZorString> path;
        XQmdeExamples::GetExamplePath(id, path);
        // A path counts as existing only if one was given and a file is there on disk.
        const bool exists = path && std::filesystem::exists(zor::platform::Utf16ToUtf8(XZorString::View(path)));
        bool expected = false;
        for (const QmdeExampleEntry& entry : QmdeExampleCatalogue())
            expected = expected || (entry.wizardId == id && QmdeFindExampleBuilder(entry.fileName));
        EXPECT_EQ(exists, expected) << id;
    }
}

} // namespace
