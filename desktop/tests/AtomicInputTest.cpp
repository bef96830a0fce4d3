/*
 * Tests how a model node builds its atomic run input and how that input's source identity decides
 * whether stored results are still current. Small helpers build the input in a mode, read its
 * identity as words and read a node's id. A shared list of strategy and iteration edits is reused
 * by two tests. Each test makes a fresh ModelProject, may store run results and apply one edit,
 * then checks AreResultsCurrent, GetCurrentResults, the previous results the input carries, the
 * node's overlay and the performance rows. Builds that fail are checked against the site and error
 * id they report.
 */
#include "desktop/Nodes/Model/AtomicInput.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/SourceItems.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

class ModelInputTest : public ZorLeakCheckTest {};

// Builds the model's input in the given mode. A non-null return code is reported as a test failure
// with its text, but whatever pointer the build set is still returned, so callers may get null.
CZorPtr<IQmrtAtomicInput> InputOf(IQmdeNodeModel* model, uint8_t mode)
{
    CZorPtr<IQmrtAtomicInput> input;
    const auto rc = model->BuildModelInput(mode, input);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    return input;
}

// Returns the words of the source identity of the input built in the mode. If the build gave no
// input, the identity stays null and Words is passed a null pointer.
std::vector<uint64_t> IdentityOf(IQmdeNodeModel* model, uint8_t mode = 0)
{
    const auto input = InputOf(model, mode);
    CZorPtr<IZorBlockInteger> identity;
    if (input)
        input->GetSourceIdentity(identity);
    return Words(identity.Get());
}

// Reads the id of the node held at the key, as words. This is what the model key and the source
// item names are compared with.
std::vector<uint64_t> NodeIdOf(const ModelProject& p, IZorStnKey* key)
{
    return IdOf(p.Node(key).Get());
}

// The edits after which results stored before are no longer the model's.
struct Edit {
    // Label that SCOPED_TRACE attaches to any expectation that fails for this edit.
    const char* what;
    // Makes the edit on the fresh project that the loop gives it.
    std::function<void(ModelProject&)> apply;
};

// Built once on the first call. The identity test uses the list as it is, and the currency test
// appends it after its own source and label edits.
const std::vector<Edit>& StrategyAndModelEdits()
{
    static const std::vector<Edit> edits = {
        {"seed", [](ModelProject& p) { p.EditStrategy({.seed = 1}); }},
        {"optimization time", [](ModelProject& p) { p.EditStrategy({.optimizationTime = 5}); }},
        {"one portfolio parameter",
         [](ModelProject& p) {
             // The defaults with the exposure raised from 0.2.
             p.EditStrategy({.portParams = CZorPtr<IQmrtPortParams>(ZorNew<CQmrtPortParams>(2.0, 1.0, 0.3, 1.0).Get())});
         }},
        {"iterations", [](ModelProject& p) { p.EditIterations(250); }},
    };
    return edits;
}

} // namespace

// Checks a mode-1 input. Its key is the model node's id, its config is the model's own, and its
// run flag equals the mode. It has no previous results, and its sources come in tree order: the
// one below the model first, then the one reached through a link.
TEST_F(ModelInputTest, InputCarriesTheSourcesBelowTheModelInTreeOrder)
{
    ModelProject p;
    const auto model = p.Model();
    const auto input = InputOf(model.Get(), 1);
    ASSERT_TRUE(input);
    CZorPtr<IZorBlockInteger> key;
    input->GetModelKey(key);
    EXPECT_EQ(Words(key.Get()), NodeIdOf(p, p.model.Get()));
    CZorPtr<IQmrtAtomicConfig> config;
    input->GetAtomicConfig(config);
    CZorPtr<IQmrtAtomicConfig> held;
    model->GetConfig(held);
    EXPECT_TRUE(ZorComparable::IsSame(config.Get(), held.Get()));
    // The run flag carries the mode the input was built in.
    EXPECT_EQ(input->GetRunFlag(), 1);
    CZorPtr<IQmrtAtomicResults> previous;
    input->GetPreviousResults(previous);
    // Nothing was stored on this project, so the input carries no results to resume from.
    EXPECT_FALSE(previous);

    CZorPtr<IZorAcStdSourceFactory> sources;
    input->GetSources(sources);
    ASSERT_TRUE(sources);
    CZorPtr<IZorString> name;
    sources->GetName(name);
    // The source factory takes the model's label as its name.
    EXPECT_EQ(ZorTestText(name), u"Model1");
    // Each item is named by its node's id, which a compile error reports.
    std::vector<std::pair<std::vector<uint64_t>, std::u16string>> items;
    for (const auto& [source, text] : SourceItems(sources.Get()))
        items.emplace_back(Words(CZorPtr<IZorBlockInteger>::Query(source).Get()), text);
    const decltype(items) expected = {{NodeIdOf(p, p.main.Get()), u"x = 1;\r\n"},
                                      {NodeIdOf(p, p.shared.Get()), u"s = 2;\r\n"}};
    EXPECT_EQ(items, expected);
}

TEST_F(ModelInputTest, IdentityOfAModelWithoutSourcesFollowsTheRunSettings)
{
    std::vector<uint64_t> base;
    {
        // Passing false builds the project with no sources below the model, as the empty item list
        // confirms.
        ModelProject p(false);
        CZorPtr<IZorAcStdSourceFactory> sources;
        InputOf(p.Model().Get(), 0)->GetSources(sources);
        EXPECT_TRUE(SourceItems(sources.Get()).empty());

        // The identity is eight words even with no sources. A second build gives the same words,
        // and mode 1 gives other words, so the mode is part of the identity.
        base = IdentityOf(p.Model().Get());
        ASSERT_EQ(base.size(), 8u);
        EXPECT_EQ(IdentityOf(p.Model().Get()), base);
        EXPECT_NE(IdentityOf(p.Model().Get(), 1), base);
    }
    // Each edit gets its own fresh project, so that single change is all that separates its
    // identity from base.
    for (const Edit& edit : StrategyAndModelEdits()) {
        SCOPED_TRACE(edit.what);
        ModelProject p(false);
        edit.apply(p);
        EXPECT_NE(IdentityOf(p.Model().Get()), base);
    }
}

// After every edit, results stored before it stop being current and become due. GetResults still
// returns the held results, while GetCurrentResults and the input's previous results give none.
TEST_F(ModelInputTest, ResultsStayCurrentUntilAnythingTheyDependOnChanges)
{
    std::vector<Edit> edits = {
        {"one character of a source below the model",
         [](ModelProject& p) { p.EditSource(p.main.Get(), u"x = 2;\r\n"); }},
        {"one character of a source reached through a link",
         [](ModelProject& p) { p.EditSource(p.shared.Get(), u"s = 3;\r\n"); }},
        {"the model's label", [](ModelProject& p) { p.Node(p.model.Get())->SetText(u"Model2"); }},
    };
    const auto& more = StrategyAndModelEdits();
    // The shared strategy and iteration edits run after the two source edits and the label edit.
    edits.insert(edits.end(), more.begin(), more.end());

    {
        // Baseline with no edit: the stored results are current and not due, and they are both the
        // current results and the input's previous results.
        SCOPED_TRACE("no edit");
        ModelProject p;
        const auto results = p.RunResults(0);
        p.Store(results);
        const auto model = p.Model();
        // Starts true, so the check shows that AreResultsCurrent writes false.
        bool due = true;
        EXPECT_TRUE(model->AreResultsCurrent(0, &due));
        EXPECT_FALSE(due);
        CZorPtr<IQmrtAtomicResults> current;
        EXPECT_FALSE(model->GetCurrentResults(current));
        EXPECT_TRUE(ZorComparable::IsSame(current.Get(), results->AsBase()));
        CZorPtr<IQmrtAtomicResults> previous;
        InputOf(model.Get(), 0)->GetPreviousResults(previous);
        EXPECT_TRUE(ZorComparable::IsSame(previous.Get(), results->AsBase()));
    }
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        ModelProject p;
        const auto results = p.RunResults(0);
        p.Store(results);
        edit.apply(p);
        const auto model = p.Model();
        // Starts false, so the check shows that the call writes true.
        bool due = false;
        EXPECT_FALSE(model->AreResultsCurrent(0, &due));
        EXPECT_TRUE(due);
        CZorPtr<IQmrtAtomicResults> current;
        EXPECT_FALSE(model->GetCurrentResults(current));
        EXPECT_FALSE(current);
        CZorPtr<IQmrtAtomicResults> held;
        // The stale results are still held; only the judgement of whether they are current
        // changes.
        EXPECT_FALSE(model->GetResults(held));
        EXPECT_TRUE(ZorComparable::IsSame(held.Get(), results->AsBase()));
        CZorPtr<IQmrtAtomicResults> previous;
        InputOf(model.Get(), 0)->GetPreviousResults(previous);
        EXPECT_FALSE(previous);
    }
}

// Results are current only in the mode they were made in. Asked about the other mode,
// AreResultsCurrent reports them not current and due.
TEST_F(ModelInputTest, ResultsAreCurrentOnlyInTheModeTheyWereMadeIn)
{
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(mode);
        ModelProject p;
        const auto results = p.RunResults(mode);
        p.Store(results);
        const auto model = p.Model();
        EXPECT_TRUE(model->AreResultsCurrent(mode, nullptr));
        bool due = false;
        // 1 - mode gives the other of the two modes: 0 gives 1, and 1 gives 0.
        EXPECT_FALSE(model->AreResultsCurrent(1 - mode, &due));
        EXPECT_TRUE(due);
        // Built in the results' own mode, whatever the caller asks.
        CZorPtr<IQmrtAtomicResults> current;
        EXPECT_FALSE(model->GetCurrentResults(current));
        EXPECT_TRUE(ZorComparable::IsSame(current.Get(), results->AsBase()));
    }
}

// Table-driven. Each row sets up held results (none, complete, interrupted or failed), optionally
// edits a source and optionally moves the clock to the due time. It then checks currency, dueness
// and the overlay both before and after a run is set active.
TEST_F(ModelInputTest, OverlayFollowsCompletenessDueTimesRunsAndFailures)
{
    constexpr uint64_t kNone = 0;
    constexpr uint64_t kValid = CQmdeNodeModel::kResultsValidOverlay;
    constexpr uint64_t kRunning = CQmdeNodeModel::kRunningOverlay;
    constexpr uint64_t kFailed = CQmdeNodeModel::kRunFailedOverlay;
    constexpr uint64_t kNotCurrent = CQmdeNodeModel::kNotCurrentOverlay;
    // Complete rows get results made with completeness true. Interrupted and Failed rows get
    // results made with false, and Failed rows also get an error set.
    enum class Held { None, Complete, Interrupted, Failed };
    struct Row {
        const char* what;
        Held held;
        bool pastDue = false;
        bool editSource = false;
        // Overlay without and with a run going on; whether the results are
        // current and due.
        uint64_t idle;
        uint64_t running;
        bool current = false;
        bool due = true;
    };
    // Unlisted fields default to not current and due. Complete results past their due time are
    // still current but due: they show no overlay while idle and the running overlay once a run
    // starts. Failed results show the failed overlay until a source is edited, and the not-current
    // overlay after that.
    const Row rows[] = {
        {"no results", Held::None, false, false, kNotCurrent, kRunning},
        {"complete results", Held::Complete, false, false, kValid, kValid, true, false},
        {"complete results past their due time", Held::Complete, true, false, kNone, kRunning, true, true},
        {"interrupted run", Held::Interrupted, false, false, kNotCurrent, kRunning},
        {"failed run, sources unchanged", Held::Failed, false, false, kFailed, kRunning},
        {"failed run, sources edited since", Held::Failed, false, true, kNotCurrent, kRunning},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ModelProject p;
        if (row.held != Held::None) {
            const auto results = p.RunResults(0, row.held == Held::Complete);
            if (row.held == Held::Failed)
                results->SetError(ZorRcNew(0x5151, ZorErrBadData).Get());
            p.Store(results);
        }
        if (row.editSource)
            p.EditSource(p.main.Get(), u"x = 2;\r\n");
        if (row.pastDue)
            p.clock.Set(kModelTestDue);
        const auto model = p.Model();
        bool due = false;
        EXPECT_EQ(model->AreResultsCurrent(0, &due), row.current);
        EXPECT_EQ(due, row.due);
        const auto node = p.Node(p.model.Get());
        EXPECT_EQ(node->GetOverlayImage(0), row.idle);
        // With a run active, complete results that are not due keep the valid overlay. Every other
        // row shows the running overlay.
        model->SetRunActive(1);
        EXPECT_EQ(node->GetOverlayImage(0), row.running);
    }
}

// Each row builds a tree in which the model lacks a proper project and strategy above it, or has a
// link loop. The build must fail with that row's site and error id and give no input, and
// GetCurrentResults must fail the same way.
TEST_F(ModelInputTest, BuildFailsOutsideAProjectWithAStrategyAndOnCircularLinks)
{
    struct Row {
        const char* what;
        std::function<CZorPtr<IZorStnKey>(NodeTree&)> makeModel;
        uint64_t site;
        uint64_t errorId;
    };
    // Adds a model named M below the given project.
    const auto underProject = [](NodeTree& tree, IZorStnKey* project) {
        return tree.Add(ModelProject::NewModelNode(u"M"), project);
    };
    // Adds a project named P with no parent key.
    const auto newProject = [](NodeTree& tree) {
        return tree.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"P").Get(), nullptr));
    };
    const Row rows[] = {
        {"model outside any project",
         [](NodeTree& tree) { return tree.Add(ModelProject::NewModelNode(u"M")); }, 0x3a16382518519ea1,
         QmdeErrProjectStructure},
        {"project without a strategy",
         [&](NodeTree& tree) { return underProject(tree, newProject(tree).Get()); }, 0xb8c73bb146f3ccee,
         QmdeErrProjectStructure},
        {"strategy key holding another kind of node",
         [&](NodeTree& tree) {
             const auto project = newProject(tree);
             tree.Kind(u"Strategy", kQmdeNodeModellingClassId, project.Get());
             return underProject(tree, project.Get());
         },
         0xf0b0d4225c73e81d, QmdeErrProjectStructure},
        {"link below the model to its strategy",
         [&](NodeTree& tree) {
             const auto project = newProject(tree);
             const auto strategy = tree.Add(ModelProject::Strategy({}), project.Get());
             const auto model = tree.Add(ModelProject::NewModelNode(u"M"), strategy.Get());
             // The link sits below the model and points at the strategy that holds the model, so
             // following it leads back above the model.
             tree.Add(ZorNew<CQmdeNodeLink>(nullptr, strategy.Get()), model.Get());
             return model;
         },
         0x9655a8311183d908, QmdeErrSourceStructure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        NodeTree tree;
        const auto key = row.makeModel(tree);
        // Finds the node from its key and queries it as a model node.
        const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(key.Get()));
        CZorPtr<IQmrtAtomicInput> input;
        EXPECT_TRUE(FailedWith(model->BuildModelInput(0, input), row.site, row.errorId, 0));
        EXPECT_FALSE(input);
        // A failed build judges held results as not current.
        bool due = false;
        EXPECT_FALSE(model->AreResultsCurrent(0, &due));
        CZorPtr<IQmrtAtomicResults> current;
        EXPECT_TRUE(FailedWith(model->GetCurrentResults(current), row.site, row.errorId, 0));
        EXPECT_FALSE(current);
    }
}

// Performance rows for the model and its index. Incomplete results give no rows. Complete mode-1
// results give rows that are not dimmed. After a rename, both rows are dimmed, carry the run flag
// and keep their earlier figures.
TEST_F(ModelInputTest, RowsOfResultsThatAreNoLongerCurrentAreFadedUnderTheModelsName)
{
    ModelProject p;
    const auto model = p.Model();
    CZorPtr<IQmrtPerformanceInfo> row;
    CZorPtr<IQmrtPerformanceInfo> index;
    // Incomplete results give no rows at all.
    p.Store(p.RunResults(0, false));
    model->GetPerformanceInfos(row, index);
    EXPECT_FALSE(row);
    EXPECT_FALSE(index);

    // Storing complete mode-1 results replaces the incomplete ones.
    p.Store(p.RunResults(1));
    model->GetPerformanceInfos(row, index);
    ASSERT_TRUE(row && index);
    EXPECT_FALSE(row->IsDimmed());
    EXPECT_FALSE(index->IsDimmed());
    // These figures are kept so the test can show the dimmed rows after the rename hold the same
    // numbers.
    const double rate = row->GetRate();
    const double deviation = row->GetDeviation();
    const double indexRate = index->GetRate();

    // A change of label makes stored results stop being current, as the currency test shows.
    p.Node(p.model.Get())->SetText(u"Renamed");
    model->GetPerformanceInfos(row, index);
    ASSERT_TRUE(row && index);
    CZorPtr<IZorString> name;
    row->GetName(name);
    EXPECT_EQ(ZorTestText(name), u"Renamed");
    index->GetName(name);
    // The index row keeps its fixed name, while the model row follows the new label.
    EXPECT_EQ(ZorTestText(name), u"Index");
    for (const auto& each : {row, index}) {
        EXPECT_TRUE(each->IsDimmed());
        EXPECT_TRUE(each->GetRunFlag());
    }
    EXPECT_EQ(row->GetRate(), rate);
    EXPECT_EQ(row->GetDeviation(), deviation);
    EXPECT_EQ(index->GetRate(), indexRate);
}
