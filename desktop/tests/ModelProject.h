// A project tree around one real model node for the tests of its inputs,
// currency and errors: a project with a sources folder, a strategy and the
// model below it holding a source and a link to the shared source. Results
// are made as a run of the model's current input makes them, on a clock the
// test holds.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/tests/NodeTree.h"
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"
#include "testing/Strings.h"
#include "testing/runtime/InputRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace qmde_test {

// What the strategy's run settings are made of.
struct StrategySettings {
    uint64_t optimizationTime = 4;
    uint64_t seed = 0;
    // Null: the strategy's defaults.
    CZorPtr<IQmrtPortParams> portParams = nullptr;
};

// The variable values of the points RunResults makes.
struct PointValues {
    std::u16string_view genericId = u"g";
    int64_t genericIndex = 1;
    std::u16string_view realId = u"r";
    double real = 0.5;
    // The length of the history the points were evaluated over.
    double years = 2;
};

// A fixed now, in microseconds since 2000; points are due a day later.
inline constexpr int64_t kModelTestNow = 800'000'000'000'000;
inline constexpr int64_t kModelTestDue = kModelTestNow + 86'400'000'000;

struct ModelProject {
    ZorScopedClock clock{kModelTestNow};
    NodeTree tree;
    CZorPtr<IZorStnKey> project;
    CZorPtr<IZorStnKey> sources;
    CZorPtr<IZorStnKey> shared;
    CZorPtr<IZorStnKey> strategy;
    CZorPtr<IZorStnKey> model;
    // Below the model, unless it was made without sources.
    CZorPtr<IZorStnKey> main;
    CZorPtr<IZorStnKey> link;

    explicit ModelProject(bool withSources = true)
    {
        project = tree.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr));
        sources = tree.Folder(u"Sources", kQmdeFolderKindSource, project.Get());
        shared = tree.Source(u"Shared", u"s = 2;\r\n", sources.Get());
        strategy = tree.Add(Strategy({}), project.Get());
        model = tree.Add(NewModelNode(u"Model1"), strategy.Get());
        if (withSources) {
            main = tree.Source(u"Main", u"x = 1;\r\n", model.Get());
            link = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, shared.Get()), model.Get());
        }
    }

    static CZorPtr<CQmdeNodeModel> NewModelNode(std::u16string_view label)
    {
        return ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(label).Get(), nullptr, 0.2, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, true, nullptr, 0);
    }
    static CZorPtr<CQmdeNodeModelling> Strategy(const StrategySettings& settings)
    {
        return ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, settings.portParams.Get(), settings.optimizationTime,
                                          nullptr, true, settings.seed);
    }

    CZorPtr<IQmdeNodeModel> Model() const { return CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(model.Get())); }
    CZorPtr<IZorUiExpTreeNode> Node(IZorStnKey* key) const { return ZorUiExpNodeOf(key); }

    // Puts the node under the key as an edit in the explorer does.
    void Replace(IZorStnKey* key, IZorBase* node)
    {
        const auto command = ZorNew<CZorUiExpCmdModifyNode>(nullptr, tree.Storage(), key, node, false);
        EXPECT_TRUE(command->Do());
    }
    void EditSource(IZorStnKey* key, std::u16string_view text)
    {
        CZorPtr<IZorString> label;
        Node(key)->GetText(label);
        CZorPtr<IZorBlockInteger> id;
        CZorPtr<IQmdeNodeId>::Query(Node(key))->GetNodeId(id);
        Replace(key, ZorNew<CQmdeNodeSource>(id.Get(), label.Get(), XZorString::Of(text).Get())->AsBase());
    }
    void EditStrategy(const StrategySettings& settings) { Replace(strategy.Get(), Strategy(settings)->AsBase()); }
    // The strategy as its settings tab's Apply leaves it once the time was
    // typed: a new node of the same id, label, settings and results.
    void EditOptimizationTime(uint64_t time)
    {
        const auto old = CZorPtr<IQmdeNodeModelling>::Query(Node(strategy.Get()));
        CZorPtr<IZorBlockInteger> id;
        CZorPtr<IQmdeNodeId>::Query(Node(strategy.Get()))->GetNodeId(id);
        CZorPtr<IZorString> label;
        Node(strategy.Get())->GetText(label);
        CZorPtr<IQmrtPortParams> params;
        old->GetPortParams(params);
        CZorPtr<IQmrtProjectResults> results;
        old->GetProjectResults(results);
        Replace(strategy.Get(), ZorNew<CQmdeNodeModelling>(id.Get(), label.Get(), old->GetSelectedTab(), params.Get(),
                                                           time, results.Get(), old->GetShowIndexPerformance(),
                                                           old->GetSeed())
                                    ->AsBase());
    }
    // The model as its settings tab's Apply leaves it: a new node of the same
    // id, label and results with another iteration count.
    void EditIterations(uint64_t iterations)
    {
        const auto old = Model();
        CZorPtr<IZorBlockInteger> id;
        old->GetModelKey(id);
        CZorPtr<IZorString> label;
        Node(model.Get())->GetText(label);
        CZorPtr<IQmrtAtomicResults> results;
        EXPECT_FALSE(old->GetResults(results));
        const auto config = ZorNew<CQmdeAtomicConfig>(iterations);
        Replace(model.Get(), ZorNew<CQmdeNodeModel>(id.Get(), label.Get(), results.Get(), 0.2, nullptr, nullptr,
                                                    nullptr, nullptr, config->AsBase(), true, nullptr, 0)
                                 ->AsBase());
    }

    // What a run of the model's current input in the mode hands back: two
    // solutions of one point each, due a day from now, both completed unless
    // the run was interrupted.
    CZorPtr<CQmrtAtomicData> RunResults(uint8_t mode, bool complete = true, const PointValues& values = {})
    {
        CZorPtr<IQmrtAtomicInput> input;
        EXPECT_FALSE(Model()->BuildModelInput(mode, input));
        XZorArray::Builder b;
        XZorArray::New(b);
        XZorArray::Append(b, input.Get());
        QmrtTestProjectFields fields;
        XZorArray::Freeze(b, fields.atomicInputs);
        fields.config.QueryFrom(ZorNew<CQmrtProjectConfig>(2, nullptr, 1)->AsBase());
        fields.runFlag = mode;
        const auto projectInput = ZorNew<CQmrtTestProjectInput>(std::move(fields));
        auto data = ZorNew<CQmrtAtomicData>(static_cast<IQmrtProjectInput*>(projectInput.Get()), 0);
        CZorPtr<IZorBlockInteger> key;
        input->GetModelKey(key);
        for (uint64_t i = 0; i < 2; ++i) {
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(i, solution);
            solution->AddPoint(Point(key.Get(), i, values).Get(), nullptr);
            if (complete)
                data->CompleteSolution(i);
        }
        return data;
    }
    void Store(const CZorPtr<CQmrtAtomicData>& results)
    {
        Model()->SwapResults(static_cast<IQmrtAtomicResults*>(results.Get()), nullptr);
    }

private:
    static CZorPtr<CQmrtAtomicPoint> Point(IZorBlockInteger* modelKey, uint64_t solution, const PointValues& values)
    {
        XZorObjectMap::Builder generic;
        XZorObjectMap::New(generic);
        generic->Set(XZorString::Of(values.genericId).Get(), ZorNew<CZorInteger>(values.genericIndex)->AsBase());
        CZorPtr<IZorObjectMap> assignment;
        XZorObjectMap::Freeze(generic, assignment);
        XZorObjectMap::Builder reals;
        XZorObjectMap::New(reals);
        reals->Set(XZorString::Of(values.realId).Get(), ZorNew<CZorReal>(values.real)->AsBase());
        CZorPtr<IZorObjectMap> realValues;
        XZorObjectMap::Freeze(reals, realValues);
        // Mean, deviation, growth, rate deviation, index growth and deviation, years.
        const QmrtPointStatistics statistics{0.1, 0.3, 1.21, 0.25, 1.08, 0.12, values.years};
        return ZorNew<CQmrtAtomicPoint>(modelKey, solution, assignment.Get(), realValues.Get(), 1, kModelTestDue,
                                        statistics);
    }
};

} // namespace qmde_test
