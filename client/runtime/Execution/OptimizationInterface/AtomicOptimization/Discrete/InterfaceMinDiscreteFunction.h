// How the discrete minimizer sees a model: one coordinate per generic
// variable, its range and preferred start, the positions it must not use,
// and the translation of a position into a generic assignment and the
// model resolved with it. Lives for one start of a solution's search, on
// the optimization procedure's thread.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "model/Interface/ModelInterface.h"
#include "model/Optimization/DiscreteVariable.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteInterfaces.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct IQmrtInterfaceMinDiscreteFunction : IZorBase {
    ZOR_INTERFACE(IQmrtInterfaceMinDiscreteFunction, IZorBase, 0x79b2596bdc5ffdf)

    // Resolves the model without a starting assignment and reads its
    // generic variables.
    [[nodiscard]] virtual CZorPtr<IZorRc> Open() = 0;
    // position null: no assignment and the base model. Either out may be
    // null; both are cleared first.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPoint(IZorBlockInteger* position, CZorPtr<IZorObjectMap>* assignment,
                                                   CZorPtr<IQmcxInterface>* model) = 0;
    virtual bool HasDiscreteVariables() = 0;
};

class CQmrtInterfaceMinDiscreteFunction final
    : public CZorBaseImpl<CZorObject, IQmrtInterfaceMinDiscreteFunction, IZorLabMinDiscreteFunction> {
public:
    static constexpr uint64_t kClassId = 0x34dfa8fa46a4cb4f;

    // environment as IQmxxInterface, breakFlag as IQmxxBreakFlag (may be
    // null), projectInput as IQmrtProjectInput.
    CQmrtInterfaceMinDiscreteFunction(IZorBase* environment, IZorBase* breakFlag, IZorBase* projectInput,
                                      uint64_t modelIndex);

    uint64_t GetClassId() override { return kClassId; }

    // IQmrtInterfaceMinDiscreteFunction
    [[nodiscard]] CZorPtr<IZorRc> Open() override;
    [[nodiscard]] CZorPtr<IZorRc> GetPoint(IZorBlockInteger* position, CZorPtr<IZorObjectMap>* assignment,
                                           CZorPtr<IQmcxInterface>* model) override;
    bool HasDiscreteVariables() override { return generics_ && generics_->GetCount() != 0; }

    // IZorLabMinDiscreteFunction
    uint64_t GetCount() override { return generics_ ? generics_->GetCount() : 0; }
    // The same answer for a position throughout the objective's life, so a
    // repeated draw costs no model resolve.
    bool IsExcluded(IZorBlockInteger* position) override;
    void GetRange(uint64_t i, ZorLabMinDiscreteRange& range) override;

    // Generic-variable Id → IZorInteger index, frozen.
    CZorPtr<IZorObjectMap> PositionToAssignment(IZorBlockInteger* position);

private:
    ~CQmrtInterfaceMinDiscreteFunction() override = default;

    // Stores the model under assignment when the model settles on one.
    [[nodiscard]] CZorPtr<IZorRc> ResolveModel(IZorObjectMap* assignment, CZorPtr<IQmcxInterface>& out);
    bool DecideExcluded(IZorBlockInteger* position);
    CZorPtr<IQmcxDiscreteVariable> Variable(uint64_t i);

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IQmxxBreakFlag> breakFlag_;
    CZorPtr<IQmrtProjectInput> projectInput_;
    const uint64_t modelIndex_;
    CZorPtr<IZorObjectMapV> resolved_;
    CZorPtr<IZorArray> generics_;
    CZorPtr<IQmcxInterface> base_;
    // Answers by position; a hash table, as the search asks about every
    // neighbour of every point it visits.
    struct PositionHash {
        size_t operator()(const std::vector<int64_t>& position) const noexcept;
    };
    std::unordered_map<std::vector<int64_t>, bool, PositionHash> excluded_;
};
