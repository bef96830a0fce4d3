/*
 * Checks how a strategy modelling node turns its subtree into a project input: configuration, name
 * and run mode, one atomic input per model in preorder, and an identity checksum folded from model
 * sources, configuration words, the parameter checksum and, in mode 1, a mode word.
 * StrategyProject lays out the tree as the explorer stores it, with the strategy under a project
 * key, and Build calls BuildProjectInput expecting success. Stored results carrying an equal
 * identity are handed on as previous results and count as current. Further tests cover failure
 * sites, performance rows, tree-level helpers and the stored byte form.
 */
#include "desktop/Nodes/Modelling/Input/ProjectInput.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/tests/StrategyModels.h"
#include "desktop/tests/StrategyRecords.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CRC/Crc.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

class StrategyInputTest : public ZorLeakCheckTest {};

// A project with one strategy and its models, stored as the explorer links
// them.
struct StrategyProject {
    NodeTree tree;
    CZorPtr<IZorStnKey> project = tree.Kind(u"Project", 0xa13a9bc55388f437);
    CZorPtr<CQmdeNodeModelling> strategy;
    CZorPtr<IZorStnKey> strategyKey;

    // Members initialise in declaration order, so tree and project exist before strategyKey adds
    // the strategy under the project; reordering the fields would break this. The default strategy
    // folds into the identity as the words 4 and 0, as the no-models test shows.
    explicit StrategyProject(CZorPtr<CQmdeNodeModelling> node = NewStrategy())
        : strategy(std::move(node)), strategyKey(tree.Add(strategy, project.Get()))
    {
    }
    // Adds a test model carrying the given source word under parent, or directly under the
    // strategy when parent is null, and returns it so that a test can set its flags later.
    CZorPtr<CStrategyModel> Model(std::u16string_view label, int64_t sourceWord, IZorStnKey* parent = nullptr)
    {
        auto model = ZorNew<CStrategyModel>(label, sourceWord);
        tree.Add(model, parent ? parent : strategyKey.Get());
        return model;
    }
    // A failed build is reported with the return code's text, but whatever input came back is
    // still returned, so the test goes on to its own checks.
    CZorPtr<IQmrtProjectInput> Build(uint8_t mode = 0)
    {
        CZorPtr<IQmrtProjectInput> input;
        const auto rc = strategy->BuildProjectInput(mode, input);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_TRUE(input);
        return input;
    }
};

// The identity as a word vector, used for equality checks and in the distinct-identity check.
std::vector<uint64_t> IdentityOf(IQmrtProjectInput* input)
{
    CZorPtr<IZorBlockInteger> identity;
    input->GetIdentity(identity);
    return Words(identity.Get());
}

// The identity block itself, used to stamp results that should match a build.
CZorPtr<IZorBlockInteger> IdentityBlock(IQmrtProjectInput* input)
{
    CZorPtr<IZorBlockInteger> identity;
    input->GetIdentity(identity);
    return identity;
}

// The first word of every model input's source identity, in array order.
std::vector<uint64_t> SourcesOf(IQmrtProjectInput* input)
{
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    std::vector<uint64_t> words;
    // A null array yields an empty vector just as an empty one does, which is why the no-models
    // test checks the array separately.
    for (uint64_t i = 0; models && i < models->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        models->Get(element, i);
        CZorPtr<IZorBlockInteger> identity;
        CZorPtr<IQmrtAtomicInput>::Query(element)->GetSourceIdentity(identity);
        words.push_back(Words(identity.Get()).at(0));
    }
    return words;
}

// The node's stored results, compared by pointer with an input's previous results.
CZorPtr<IQmrtProjectResults> ResultsOf(IQmdeNodeModelling* node)
{
    CZorPtr<IQmrtProjectResults> results;
    node->GetProjectResults(results);
    return results;
}

} // namespace

// Builds in mode 1 and checks that the configuration, name and run flag carry through and that the
// model sources arrive in insertion order.
TEST_F(StrategyInputTest, InputCarriesConfigurationModelsAndAnIdentityInFoldOrder)
{
    const auto params = ZorNew<CQmrtPortParams>(3.0, 0.5, 0.7, 0.25);
    StrategyProject p(NewStrategy(9, 17, params->AsBase(), u"Growth"));
    p.Model(u"A", 101);
    p.Model(u"B", 102);
    const auto input = p.Build(1);

    CZorPtr<IQmrtProjectConfig> config;
    input->GetProjectConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetSolutionsPerModel(), 9u);
    EXPECT_EQ(config->GetSeed(), 17u);
    CZorPtr<IQmrtPortParams> configParams;
    config->GetPortParams(configParams);
    // The parameters are compared by value, so equality holds even if the config keeps another
    // object.
    EXPECT_EQ(ZorComparable::Compare(configParams.Get(), params->AsBase()), 0);
    CZorPtr<IZorString> name;
    input->GetName(name);
    EXPECT_EQ(ZorTestText(name), u"Growth");
    EXPECT_EQ(input->GetRunFlag(), 1);
    EXPECT_EQ(SourcesOf(input.Get()), (std::vector<uint64_t>{101, 102}));

    // The identity is part of every stored result: its fold order may not
    // change.
    XZorCrc::State state = XZorCrc::NewState();
    // Worked fold: each model's source block, with 101 and then 102 in word 0 and seven zero words
    // after, goes in as a key in array order; then 9 and 17 as raw 8-byte values; then the
    // parameters' checksum.
    for (const int64_t word : {101, 102})
        XZorCrc::AddKey(state, CZorPtr<IZorBlockInteger>::Query(IdBlock({word, 0, 0, 0, 0, 0, 0, 0})).Get());
    for (const uint64_t word : {uint64_t{9}, uint64_t{17}})
        XZorCrc::Add(state, &word, sizeof word);
    CZorPtr<IZorBlockInteger> fingerprint;
    params->GetChecksum(fingerprint);
    XZorCrc::AddKey(state, fingerprint.Get());
    // Mode 1 adds this word last; the mode-0 build in the next test adds no mode word at all.
    const uint64_t modeWord = 0xd5;
    XZorCrc::Add(state, &modeWord, sizeof modeWord);
    CZorPtr<IZorBlockInteger> expected;
    XZorCrc::Result(state, expected);
    EXPECT_EQ(IdentityOf(input.Get()), Words(expected.Get()));
}

// A default strategy with no models: the atomic-input array must exist but be empty, and the
// identity folds only 4, 0 and the checksum of the default parameters, with no model keys and no
// mode word.
TEST_F(StrategyInputTest, WithoutModelsTheIdentityCoversTheConfigurationAlone)
{
    StrategyProject p;
    const auto input = p.Build();
    EXPECT_EQ(SourcesOf(input.Get()).size(), 0u);
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    ASSERT_TRUE(models) << "an empty array, not none";

    XZorCrc::State state = XZorCrc::NewState();
    for (const uint64_t word : {uint64_t{4}, uint64_t{0}})
        XZorCrc::Add(state, &word, sizeof word);
    CZorPtr<IQmrtPortParams> params;
    p.strategy->GetPortParams(params);
    CZorPtr<IZorBlockInteger> fingerprint;
    params->GetChecksum(fingerprint);
    XZorCrc::AddKey(state, fingerprint.Get());
    CZorPtr<IZorBlockInteger> expected;
    XZorCrc::Result(state, expected);
    EXPECT_EQ(IdentityOf(input.Get()), Words(expected.Get()));
}

// The walk is preorder: A in Outer, then B inside Inner, then C back in Outer, then D directly
// under the strategy, giving 1, 2, 3, 4. The model with 99 sits under the project beside the
// strategy and must not appear.
TEST_F(StrategyInputTest, ModelsInsideFoldersComeInPreOrder)
{
    StrategyProject p;
    const auto outer = p.tree.Folder(u"Outer", kQmdeFolderKindModels, p.strategyKey.Get());
    p.Model(u"A", 1, outer.Get());
    const auto inner = p.tree.Folder(u"Inner", kQmdeFolderKindModels, outer.Get());
    p.Model(u"B", 2, inner.Get());
    p.Model(u"C", 3, outer.Get());
    p.Model(u"D", 4);
    // Only the strategy's own subtree counts.
    p.tree.Add(ZorNew<CStrategyModel>(u"Elsewhere", 99), p.project.Get());
    EXPECT_EQ(SourcesOf(p.Build().Get()), (std::vector<uint64_t>{1, 2, 3, 4}));
}

// Each case changes one input against a stored run. Every case's strategy holds complete mode-0
// results stamped with the unchanged identity, so only the unchanged case may match and receive
// them as previous results; every other identity must differ from the stored one and from each
// earlier case's, so no two of these settings fold alike.
TEST_F(StrategyInputTest, EveryInputSettingChangesTheIdentityAndDropsPreviousResults)
{
    const auto base = [] { return ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.0); };
    struct Case {
        const char* what;
        uint64_t optimizationTime;
        uint64_t seed;
        CZorPtr<CQmrtPortParams> params;
        int64_t source;
        uint8_t mode;
    };
    const Case cases[] = {
        {"unchanged", 4, 0, base(), 7, 0},
        {"seed", 4, 1, base(), 7, 0},
        {"optimization time", 5, 0, base(), 7, 0},
        {"exposure", 4, 0, ZorNew<CQmrtPortParams>(2.0, 1.0, 0.21, 1.0), 7, 0},
        {"max borrow", 4, 0, ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.5), 7, 0},
        {"a model's sources", 4, 0, base(), 8, 0},
        {"mode 1", 4, 0, base(), 7, 1},
    };
    // The stored run: the unchanged project, complete results of mode 0.
    std::vector<uint64_t> stored;
    CZorPtr<IZorBlockInteger> storedBlock;
    {
        // Model B keeps source 50 in every build, so only the setting a case lists differs from
        // this run.
        StrategyProject p(NewStrategy(4, 0, base()->AsBase()));
        p.Model(u"A", 7);
        p.Model(u"B", 50);
        const auto input = p.Build();
        stored = IdentityOf(input.Get());
        storedBlock = IdentityBlock(input.Get());
    }
    std::vector<std::vector<uint64_t>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrategyProject p(NewStrategy(c.optimizationTime, c.seed, c.params->AsBase()));
        // The results go in before the build, since the build compares their identity with its
        // own.
        p.strategy->SwapProjectResults(CompleteResults(storedBlock.Get(), false, u"Strategy")->AsBase(), nullptr);
        p.Model(u"A", c.source);
        p.Model(u"B", 50);
        const auto input = p.Build(c.mode);
        const auto identity = IdentityOf(input.Get());
        // A second build with nothing changed must fold the same identity.
        EXPECT_EQ(IdentityOf(p.Build(c.mode).Get()), identity) << "two builds without a change agree";
        CZorPtr<IQmrtProjectResults> previous;
        input->GetPreviousResults(previous);
        const bool unchanged = std::string(c.what) == "unchanged";
        EXPECT_EQ(identity == stored, unchanged);
        // A match hands over the very results object the node holds, checked by pointer; a
        // mismatch hands over none.
        EXPECT_EQ(previous.Get(), unchanged ? ResultsOf(p.strategy.Get()).Get() : nullptr);
        for (const auto& other : seen)
            EXPECT_NE(identity, other);
        seen.push_back(identity);
    }
}

// There are four ways the build fails, and each starts from a filled input slot and expects it to
// be cleared. Case 0 reads a strategy back from records whose bag holds only the optimization-time
// value, so it has no portfolio parameters; case 1 makes the model fail and expects its error id
// 0x20001 through the site where case 3 fails; in case 2 the model yields no input; case 3 adds a
// key with the model class id, made by tree.Kind, that holds no test model.
TEST_F(StrategyInputTest, FailuresLeaveNoInputAndNameTheirSite)
{
    const auto modelError = ZorRcNew(0x1234, 0x20001);
    struct Case {
        const char* what;
        int setup; // 0 no parameters, 1 model error, 2 no input, 3 not a model
        uint64_t site;
        uint64_t errorId;
        bool firstHand;
    };
    const Case cases[] = {
        {"no portfolio parameters", 0, 0x2da7cd139f8e32ed, 0x20002, true},
        {"a model fails", 1, 0xc550fe80dfc99c6, 0x20001, false},
        {"a model gives no input", 2, 0x2cd494166c70743c, ZorErrInvalidCall, true},
        {"a model key holds no model", 3, 0xc550fe80dfc99c6, ZorErrInvalidCall, true},
    };
    const auto registry = StrategyRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorTraceCapture traces;
        CZorPtr<CQmdeNodeModelling> node = NewStrategy();
        if (c.setup == 0) {
            // A stored strategy whose bag holds no parameters.
            XZorCompatibleParams bag;
            bag.SetUnsigned(kQmdeModellingOptimizationTimeKey, 4);
            CZorPtr<IZorCompatibleParams> built;
            bag.Build(built);
            const auto null = zor_binstd_test::Bytes().Null().bytes;
            CZorPtr<IZorUiExpTreeNode> read;
            ASSERT_FALSE(ReadElements(CQmdeNodeModelling::kClassId,
                                      {RecordOf(XZorString::Of(u"S").Get()), RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get()), null, null,
                                       RecordOf(built.Get())},
                                      registry.Get(), read));
            // ReadElements was given the modelling class id, so the node it read is a modelling
            // node.
            node = CZorPtr<CQmdeNodeModelling>(static_cast<CQmdeNodeModelling*>(read.Get()));
        }
        StrategyProject p(node);
        const auto model = p.Model(u"A", 1);
        if (c.setup == 1)
            model->buildError = modelError;
        if (c.setup == 2)
            model->noInput = true;
        if (c.setup == 3)
            p.tree.Kind(u"Fake", kQmdeNodeModelClassId, p.strategyKey.Get());
        // The slot is filled first so the test can see a failing build clear it.
        CZorPtr<IQmrtProjectInput> input = ZorNew<CQmrtTestProjectInput>(QmrtTestProjectFields{});
        const auto rc = p.strategy->BuildProjectInput(0, input);
        if (c.firstHand)
            EXPECT_TRUE(FailedWith(rc, c.site, c.errorId, 0));
        else
            EXPECT_TRUE(FailedAt(rc, c.site, c.errorId)) << ZorRcTextUtf8(rc);
        EXPECT_FALSE(input);
    }
}

// A table of when stored results are current. They must exist, be complete and be of the asked
// mode (resultsMode false means mode 0, true means mode 1); every model must be current; and with
// compare set, the stored identity must equal that of a fresh build, while without compare a
// foreign identity still passes. Outdated is true whenever results are not current, and also for
// current results when a model is due again.
TEST_F(StrategyInputTest, CurrencyNeedsCompleteResultsOfTheModeThatStillMatch)
{
    struct Case {
        const char* what;
        int results; // 0 none, 1 complete, 2 incomplete
        bool resultsMode;
        uint8_t askedMode;
        bool modelCurrent;
        bool modelOutdated;
        bool identityMatches;
        bool compare;
        bool current;
        bool outdated;
    };
    const Case cases[] = {
        {"current", 1, false, 0, true, false, true, true, true, false},
        {"no results", 0, false, 0, true, false, true, true, false, true},
        {"incomplete results", 2, false, 0, true, false, true, true, false, true},
        {"results of mode 0 asked for mode 1", 1, false, 1, true, false, true, true, false, true},
        {"results of mode 1 asked for mode 1", 1, true, 1, true, false, true, true, true, false},
        {"a model not current", 1, false, 0, false, false, true, true, false, true},
        {"a model due again", 1, false, 0, true, true, true, true, true, true},
        {"another project", 1, false, 0, true, false, false, true, false, true},
        {"another project, not compared", 1, false, 0, true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrategyProject p;
        const auto model = p.Model(u"A", 1);
        // The identity comes from a build in the asked mode, so results stamped with it match
        // unless the case swaps in a foreign block.
        const auto identity = IdentityBlock(p.Build(c.askedMode).Get());
        CZorPtr<IZorBlockInteger> stored = identity;
        if (!c.identityMatches)
            stored.QueryFrom(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}));
        if (c.results == 1)
            p.strategy->SwapProjectResults(CompleteResults(stored.Get(), c.resultsMode, u"S")->AsBase(), nullptr);
        // Project data whose first argument is 2 counts as incomplete here.
        if (c.results == 2)
            p.strategy->SwapProjectResults(ZorNew<CQmrtProjectData>(2, c.resultsMode, stored.Get(), nullptr)->AsBase(),
                                           nullptr);
        model->current = c.modelCurrent;
        model->outdated = c.modelOutdated;
        // Set to the opposite of the expected value, so the check proves the call writes it.
        bool outdated = !c.outdated;
        EXPECT_EQ(p.strategy->AreResultsCurrent(c.askedMode, c.compare, &outdated), c.current);
        EXPECT_EQ(outdated, c.outdated);
        // A null out-pointer is accepted and gives the same answer.
        EXPECT_EQ(p.strategy->AreResultsCurrent(c.askedMode, c.compare, nullptr), c.current);
        // The tree asks for an optimization's currency.
        if (c.askedMode == 0 && c.compare) {
            // There is no overlay only for results that are current and not outdated; otherwise
            // the not-current overlay shows, and an active run turns it into the running overlay,
            // while no overlay stays none.
            const uint64_t overlay = c.current && !c.outdated ? 0 : CQmdeNodeModelling::kNotCurrentOverlay;
            EXPECT_EQ(p.strategy->GetOverlayImage(0), overlay);
            p.strategy->SetRunActive(1);
            EXPECT_EQ(p.strategy->GetOverlayImage(0), overlay == 0 ? 0 : CQmdeNodeModelling::kRunningOverlay);
        }
    }
}

// Rows exist only for complete results. After a rename and a model falling out of currency, both
// rows are still shown with unchanged rates; the strategy row takes the node's current text, the
// index row is named Index, and both are dimmed.
TEST_F(StrategyInputTest, RowsFadeUnderTheCurrentLabelOnceResultsAreNotCurrent)
{
    StrategyProject p(NewStrategy(4, 0, nullptr, u"Before"));
    const auto model = p.Model(u"A", 1);
    CZorPtr<IQmrtPerformanceInfo> strategyRow;
    CZorPtr<IQmrtPerformanceInfo> indexRow;
    p.strategy->GetPerformanceInfos(strategyRow, indexRow);
    EXPECT_FALSE(strategyRow);
    EXPECT_FALSE(indexRow);

    // Results stamped with a fresh mode-0 identity under the label Before make both rows appear
    // undimmed.
    p.strategy->SwapProjectResults(
        CompleteResults(IdentityBlock(p.Build().Get()).Get(), false, u"Before")->AsBase(), nullptr);
    p.strategy->GetPerformanceInfos(strategyRow, indexRow);
    ASSERT_TRUE(strategyRow && indexRow);
    EXPECT_FALSE(strategyRow->IsDimmed());
    const double rate = strategyRow->GetRate();
    const double indexRate = indexRow->GetRate();

    p.strategy->SetText(u"After");
    model->current = false;
    p.strategy->GetPerformanceInfos(strategyRow, indexRow);
    ASSERT_TRUE(strategyRow && indexRow);
    CZorPtr<IZorString> name;
    strategyRow->GetName(name);
    EXPECT_EQ(ZorTestText(name), u"After");
    indexRow->GetName(name);
    EXPECT_EQ(ZorTestText(name), u"Index");
    EXPECT_TRUE(strategyRow->IsDimmed());
    EXPECT_TRUE(indexRow->IsDimmed());
    EXPECT_DOUBLE_EQ(strategyRow->GetRate(), rate);
    EXPECT_DOUBLE_EQ(indexRow->GetRate(), indexRate);
    EXPECT_DOUBLE_EQ(strategyRow->GetDeviation(), 0.3);
    EXPECT_DOUBLE_EQ(indexRow->GetDeviation(), 0.2);

    // Incomplete results show no rows at all.
    p.strategy->SwapProjectResults(ZorNew<CQmrtProjectData>(2, false, nullptr, nullptr)->AsBase(), nullptr);
    p.strategy->GetPerformanceInfos(strategyRow, indexRow);
    EXPECT_FALSE(strategyRow);
    EXPECT_FALSE(indexRow);
}

TEST_F(StrategyInputTest, TreeFunctionsFindTheFirstStrategy)
{
    ZorTraceCapture traces;
    CZorPtr<IQmrtProjectInput> input = ZorNew<CQmrtTestProjectInput>(QmrtTestProjectFields{});
    // With a null key, BuildModellingInput succeeds and leaves the slot as it was, and
    // HasRunnableModels returns false without touching the flag.
    EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(nullptr, 0, input));
    EXPECT_TRUE(input) << "no key leaves the slot alone";
    bool flag = true;
    EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(nullptr, &flag));
    EXPECT_TRUE(flag);

    {
        // For a project holding only a source folder, and later also a modelling-class key holding
        // a node of another kind, the build clears the slot, and the runnable check returns false
        // and leaves the flag alone.
        NodeTree tree;
        const auto project = tree.Kind(u"Project", 0xa13a9bc55388f437);
        tree.Folder(u"Sources", kQmdeFolderKindSource, project.Get());
        EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(project.Get(), 0, input));
        EXPECT_FALSE(input) << "no strategy, no input";
        flag = true;
        EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(project.Get(), &flag));
        EXPECT_TRUE(flag) << "untouched";
        // A strategy key holding another kind of node is passed over.
        tree.Kind(u"Fake", kQmdeNodeModellingClassId, project.Get());
        EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(project.Get(), 0, input));
        EXPECT_FALSE(input);
        EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(project.Get(), &flag));
        EXPECT_TRUE(flag);
    }

    StrategyProject p;
    p.Model(u"A", 1);
    // With a real strategy, the helper builds in the asked mode and folds the same identity as
    // building directly on the node.
    EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(p.project.Get(), 1, input));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->GetRunFlag(), 1);
    EXPECT_EQ(IdentityOf(input.Get()), IdentityOf(p.Build(1).Get()));
    // With no results, the check returns false and sets the flag to true; after complete, matching
    // mode-0 results are stored, it returns true and sets the flag to false.
    flag = false;
    EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(p.project.Get(), &flag));
    EXPECT_TRUE(flag) << "nothing has run yet";

    p.strategy->SwapProjectResults(CompleteResults(IdentityBlock(p.Build().Get()).Get(), false, u"S")->AsBase(),
                                   nullptr);
    EXPECT_TRUE(XQmdeProjectInput::HasRunnableModels(p.project.Get(), &flag));
    EXPECT_FALSE(flag);
}

// The stored record starts with the class id as an 8-byte word. It ends with a null record for the
// absent previous results, then one byte for the mode (0x5A for 0, 0xB5 for 1), then an empty
// bag's record.
TEST_F(StrategyInputTest, StoredFormWritesModeAsBoolAndNoResultsAsNull)
{
    const auto params = ZorNew<CQmrtPortParams>();
    const auto config = ZorNew<CQmrtProjectConfig>(4, params->AsBase(), 0);
    XZorCompatibleParams empty;
    CZorPtr<IZorCompatibleParams> emptyBag;
    empty.Build(emptyBag);
    const auto bagBytes = RecordOf(emptyBag.Get());
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(mode);
        const auto input = ZorNew<CQmdeProjectInput>(XZorString::Of(u"S").Get(), config->AsBase(),
                                                     XZorArray::NewEmpty().Get(), IdBlock({1, 2}).Get(), nullptr,
                                                     mode);
        zor_binstd_test::ByteVector expectedTail = zor_binstd_test::Bytes().Null().Byte(mode ? 0xB5 : 0x5A).bytes;
        expectedTail.insert(expectedTail.end(), bagBytes.begin(), bagBytes.end());
        const auto bytes = RecordOf(input->AsBase());
        ASSERT_GT(bytes.size(), expectedTail.size());
        EXPECT_EQ(zor_binstd_test::ByteVector(bytes.end() - static_cast<std::ptrdiff_t>(expectedTail.size()),
                                              bytes.end()),
                  expectedTail);
        EXPECT_EQ(zor_binstd_test::ByteVector(bytes.begin(), bytes.begin() + 8),
                  zor_binstd_test::Bytes().U64(CQmdeProjectInput::kClassId).bytes);
    }

    // A stream that fails at the identity: nothing after it is written.
    const auto input =
        ZorNew<CQmdeProjectInput>(XZorString::Of(u"S").Get(), nullptr, nullptr, IdBlock({1, 2}).Get(), nullptr, 1);
    // The stream's writes fail from index 2; Serialize reports a file-io error at its site, and
    // only the two values written before the failure are kept.
    const auto stream = ZorNew<CZorFakeDataStream>();
    stream->FailWritesFrom(2);
    const auto rc = input->Serialize(*stream);
    EXPECT_TRUE(FailedAt(rc, 0xeb5b63d583d8c97d, ZorErrFileIo)) << ZorRcTextUtf8(rc);
    EXPECT_EQ(stream->Values().size(), 2u);
}
