// IQmdeNodeModel: the project node that stands for one model: its run
// configuration, the results of its last run and the state of its tabs. Its
// formula text is that of the source nodes below it.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorBlockInteger;
struct IZorObjectMap;
struct IZorString;
struct IQmrtAtomicConfig;
struct IQmrtAtomicInput;
struct IQmrtAtomicResults;
struct IQmrtPerformanceInfo;

inline constexpr uint64_t kQmdeNodeModelClassId = 0x1042552637f22b4d;
inline constexpr uint64_t kQmdeNodeModelLoaderId = 0x104255267e78a13d;

// Error ids of a model's input: a circle through links among its sources,
// and a model that is not under a project with a strategy node.
inline constexpr uint64_t QmdeErrSourceStructure = 0x20001;
inline constexpr uint64_t QmdeErrProjectStructure = 0x20002;

struct IQmdeNodeModel : IZorBase {
    ZOR_INTERFACE(IQmdeNodeModel, IZorBase, 0x569287326eb7dec0)

    // The node id; it keys the model's run input and results.
    virtual void GetModelKey(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual bool GetGeneralFlag() = 0;
    virtual bool GetShowIndexPerformance() = 0;
    // Complete results of the current input in the mode, which carry no
    // refusal of a run for memory; needsOptimization may be null.
    virtual bool AreResultsCurrent(uint8_t mode, bool* needsOptimization) = 0;
    virtual void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) = 0;
    // On failure the out input stays null.
    [[nodiscard]] virtual CZorPtr<IZorRc> BuildModelInput(uint8_t mode, CZorPtr<IQmrtAtomicInput>& out) = 0;
    // The held results go to previous when it is given; results that are
    // null or no run results empty the field.
    virtual void SwapResults(IZorBase* results, CZorPtr<IQmrtAtomicResults>* previous) = 0;
    // The held results, or null; never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) = 0;
    // The held results when they still belong to the current sources.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out) = 0;
    virtual void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) = 0;
    virtual void SetRunActive(uint64_t active) = 0;
    virtual double GetSelfTestVolatility() = 0;
    virtual void GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) = 0;
    virtual void GetGraphValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) = 0;
    virtual void GetGraphSymbol(CZorPtr<IZorString>& out) = 0;
    // The run error of the current results (a formula compile error when
    // one of the model's texts failed), the memory refusal the held results
    // carry whatever input they belong to, or null.
    virtual void GetResultsError(CZorPtr<IZorRc>& out) = 0;
    // Takes the user to the place of the last run's error.
    virtual void ShowModelErrors() = 0;
    virtual void SetSelectedTab(uint64_t tabId) = 0;
    virtual uint64_t GetSelectedTab() = 0;
};
