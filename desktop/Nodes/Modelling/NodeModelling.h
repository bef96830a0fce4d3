// IQmdeNodeModelling: the strategy node as the rest of the tree sees it: the
// strategy's run settings and portfolio parameters, its run input, and the
// results of its last project run. Reached from a key with
// CZorStxKeyPointer<IQmdeNodeModelling>::Get.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IQmrtPerformanceInfo;
struct IQmrtPortParams;
struct IQmrtProjectInput;
struct IQmrtProjectResults;

inline constexpr uint64_t kQmdeNodeModellingClassId = 0x3433bb9ea727e771;
inline constexpr uint64_t kQmdeNodeModellingLoaderId = 0x3433bb9eedae5d61;

struct IQmdeNodeModelling : IZorBase {
    ZOR_INTERFACE(IQmdeNodeModelling, IZorBase, 0x13310b2d696f0360)

    // Solutions the runtime computes for each model.
    virtual uint64_t GetOptimizationTime() = 0;
    virtual uint64_t GetSeed() = 0;
    virtual bool GetShowIndexPerformance() = 0;
    // Null when the node holds none.
    virtual void GetPortParams(CZorPtr<IQmrtPortParams>& out) = 0;
    // mode: 0 for an optimization, 1 for a history run. On failure the slot
    // is empty.
    [[nodiscard]] virtual CZorPtr<IZorRc> BuildProjectInput(uint8_t mode, CZorPtr<IQmrtProjectInput>& input) = 0;
    // Whether the stored results are complete, of this mode and, with
    // compareInput, still computed from the current project. outdated may
    // be null.
    virtual bool AreResultsCurrent(uint8_t mode, bool compareInput, bool* outdated) = 0;
    virtual void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& strategy, CZorPtr<IQmrtPerformanceInfo>& index) = 0;
    // previous, when given, receives the held results; then the node holds
    // results taken as IQmrtProjectResults (null for anything else).
    virtual void SwapProjectResults(IZorBase* results, CZorPtr<IQmrtProjectResults>* previous) = 0;
    virtual void GetProjectResults(CZorPtr<IQmrtProjectResults>& out) = 0;
    virtual void SetSelectedTab(uint64_t tabId) = 0;
    virtual uint64_t GetSelectedTab() = 0;
    // Non-zero while a run of the project is active; only the overlay image
    // follows it.
    virtual void SetRunActive(uint64_t active) = 0;
};
