// The runtime's one door. The entry object starts long requests as running
// processes behind IQmrtMessageBox, which come back at once, and answers
// synchronous questions about a model's sources on the caller's thread.
// Everything it starts shares its execution environment, and with it one
// stop level.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

// A position of the portfolio; defined with the portfolio records.
struct IQmrtSymbolPortItem;

// Every operation empties its out slots first and fills them only on
// success.
struct IQmrtInterface : IZorBase {
    ZOR_INTERFACE(IQmrtInterface, IZorBase, 0xfa3bb5f0aa4325a8)

    // The project input comes later, through PostRequest.
    [[nodiscard]] virtual CZorPtr<IZorRc> StartOptimization(CZorPtr<IQmrtMessageBox>& out) = 0;
    // The model's generic variables (IQmcxDiscreteVariable) and real
    // variables (IQmcxRealVariable) in the model's order, and whether it is
    // linear (linear may be null). A compile failure comes back unchanged.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetModelVariables(IZorBase* sources, CZorPtr<IZorArray>& discrete,
                                                            CZorPtr<IZorArray>& real, bool* linear) = 0;
    // The global iterations an optimization of the model takes and the size
    // of its discrete grid; a null pointer skips that computation, and both
    // are 0 after a failure.
    [[nodiscard]] virtual CZorPtr<IZorRc> AnalyzeModel(IZorBase* sources, uint64_t* globalIterations,
                                                       uint64_t* gridSize) = 0;
    // The model's graph lines for one symbol and test values of its
    // variables: IZorUiSourceFunction elements.
    [[nodiscard]] virtual CZorPtr<IZorRc> BuildModelGraph(IZorBase* sources, IZorBase* symbol, IZorBase* genericValues,
                                                          IZorBase* realValues, CZorPtr<IZorArray>& out) = 0;
    // The self test of the request's model; the request travels with the
    // start and nothing is posted afterwards.
    [[nodiscard]] virtual CZorPtr<IZorRc> StartHistoryGenerator(const QmrtHistoryGeneratorRequest& request,
                                                                CZorPtr<IQmrtMessageBox>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> StartTradingInstructions(IQmrtTradingInput* input,
                                                                   CZorPtr<IQmrtMessageBox>& out) = 0;
    // Its requests come through PostRequest.
    [[nodiscard]] virtual CZorPtr<IZorRc> StartRealtimeUtility(CZorPtr<IQmrtMessageBox>& out) = 0;
    // Has no work of its own: does nothing and succeeds.
    [[nodiscard]] virtual CZorPtr<IZorRc> Reserved() = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> StartSymbolStats(IQmrtSymbolPortItem* item, IQmrtTradingInput* input,
                                                           CZorPtr<IQmrtMessageBox>& out) = 0;
};

class CQmrtInterface final : public CZorBaseImpl<CZorObject, IQmrtInterface> {
public:
    static constexpr uint64_t kClassId = 0xa18be4da452697d5;

    explicit CQmrtInterface(IQmxxInterface* environment) noexcept : environment_(environment) {}

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> StartOptimization(CZorPtr<IQmrtMessageBox>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetModelVariables(IZorBase* sources, CZorPtr<IZorArray>& discrete,
                                                    CZorPtr<IZorArray>& real, bool* linear) override;
    [[nodiscard]] CZorPtr<IZorRc> AnalyzeModel(IZorBase* sources, uint64_t* globalIterations,
                                               uint64_t* gridSize) override;
    [[nodiscard]] CZorPtr<IZorRc> BuildModelGraph(IZorBase* sources, IZorBase* symbol, IZorBase* genericValues,
                                                  IZorBase* realValues, CZorPtr<IZorArray>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> StartHistoryGenerator(const QmrtHistoryGeneratorRequest& request,
                                                        CZorPtr<IQmrtMessageBox>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> StartTradingInstructions(IQmrtTradingInput* input,
                                                           CZorPtr<IQmrtMessageBox>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> StartRealtimeUtility(CZorPtr<IQmrtMessageBox>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Reserved() override { return nullptr; }
    [[nodiscard]] CZorPtr<IZorRc> StartSymbolStats(IQmrtSymbolPortItem* item, IQmrtTradingInput* input,
                                                   CZorPtr<IQmrtMessageBox>& out) override;

    // What every Start operation does with the procedure it made over the
    // environment: wraps it in a running process and hands that out. A
    // thread that does not start is traced and its failure returned, with
    // out empty.
    [[nodiscard]] CZorPtr<IZorRc> StartProcedure(IZorBase* procedure, CZorPtr<IQmrtMessageBox>& out);

    void GetEnvironment(CZorPtr<IQmxxInterface>& out) { out = environment_; }

private:
    ~CQmrtInterface() override = default;

    const CZorPtr<IQmxxInterface> environment_;
};

// A new entry object over the environment in the slot; an empty slot first
// receives a new environment (stop level 0), so that every such caller has a
// stop level of its own. The first call also gives the model library the
// runtime's history views. Always succeeds.
[[nodiscard]] CZorPtr<IZorRc> QmrtGetInterface(CZorPtr<IQmxxInterface>& environment, CZorPtr<IQmrtInterface>& out);
