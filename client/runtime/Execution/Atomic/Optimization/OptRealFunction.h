// The objective that the N-dimensional minimizer minimizes over a model's
// real variables: the weighted mean of squared residuals over every
// (symbol, date) of the model's history. It never evaluates the model
// itself: opening cuts the history into whole-day sections, one per worker
// handed to it, and every evaluation sends the point to all of them and
// merges their replies. Runs on its owner's thread, which holds the workers
// for the objective's life.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelInterface.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <vector>

struct IQmrtOptRealFunction : IZorBase {
    ZOR_INTERFACE(IQmrtOptRealFunction, IZorBase, 0x41b79526e3da113b)

    // Opens one section of whole days on each worker, in worker order, with
    // a day's gap between sections; fails when the period is shorter than a
    // day. assignment may be null.
    [[nodiscard]] virtual CZorPtr<IZorRc> OpenSections(IQmrtProjectConfig* config, IZorObjectMap* assignment,
                                                       IZorAcStdSourceFactory* sources, IZorTimestamp* start,
                                                       IZorTimestamp* end) = 0;
    // Real-variable Id → IZorReal of the coordinate with the same index.
    virtual void PointToValues(CZorPtr<IZorObjectMap>& out, IZorBlockReal* point) = 0;
    // One coordinate per real variable; a missing or non-real value is 0.
    virtual void ValuesToPoint(CZorPtr<IZorBlockReal>& out, IZorObjectMap* values) = 0;
    // Every section's data reply, in section order; the first failure is
    // returned with the replies that succeeded.
    [[nodiscard]] virtual CZorPtr<IZorRc> CollectSectionData(IZorObjectMap* values, CZorPtr<IZorArray>& out) = 0;
};

class CQmrtOptRealFunction final
    : public CZorBaseImpl<CZorObject, IZorLabMinNdFunction, IQmrtOptRealFunction> {
public:
    static constexpr uint64_t kClassId = 0xc82cbdc8a31fdeeb;
    static constexpr double kValueOffset = 0.1;
    static constexpr double kValueScale = 1.0;

    // breakFlag as IQmxxBreakFlag, environment as IQmxxInterface, variables
    // an IZorArray of IQmcxRealVariable, cluster an IZorArray of
    // IQmrtClusterItem.
    CQmrtOptRealFunction(IZorBase* breakFlag, IZorBase* environment, IZorBase* variables, IZorBase* cluster,
                         uint64_t cacheCounter);

    uint64_t GetClassId() override { return kClassId; }

    // IZorLabMinNdFunction
    uint64_t GetDimension() override { return ids_.size(); }
    void GetScale(CZorPtr<IZorBlockReal>& center, CZorPtr<IZorBlockReal>& scale, double& f0, double& fs) override;
    uint64_t GetDerivativeOrder() override { return 2; }
    uint64_t ConstraintCount() override { return constraints_.size(); }
    double ConstraintValue(uint64_t i, IZorBlockReal* point) override;
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(IZorBlockReal* point, uint64_t order,
                                           IZorLabMinNdValueCallback* callback) override;
    void Stop() override;

    // IQmrtOptRealFunction
    [[nodiscard]] CZorPtr<IZorRc> OpenSections(IQmrtProjectConfig* config, IZorObjectMap* assignment,
                                               IZorAcStdSourceFactory* sources, IZorTimestamp* start,
                                               IZorTimestamp* end) override;
    void PointToValues(CZorPtr<IZorObjectMap>& out, IZorBlockReal* point) override;
    void ValuesToPoint(CZorPtr<IZorBlockReal>& out, IZorObjectMap* values) override;
    [[nodiscard]] CZorPtr<IZorRc> CollectSectionData(IZorObjectMap* values, CZorPtr<IZorArray>& out) override;

    // The opened period, after a start after the end was moved to the end.
    int64_t GetStart() const { return start_; }
    int64_t GetEnd() const { return end_; }

private:
    ~CQmrtOptRealFunction() override = default;

    // One bound: x_i − max (upper) or min − x_i.
    struct Constraint {
        uint64_t variable;
        double bound;
        bool upper;
    };

    // Posts the evaluate call to every opened worker; the first failure to
    // post is kept in startFailure, the posted calls in order in calls.
    void StartEvaluations(IZorBase* params, std::vector<CZorPtr<IZorRpcServerCall>>& calls,
                          CZorPtr<IZorRc>& startFailure);

    CZorPtr<IQmxxBreakFlag> breakFlag_;
    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorArray> variables_;
    CZorPtr<IZorArray> cluster_;
    CZorPtr<IZorArray> opened_;
    // The opened workers' call entries, in section order: an item's server
    // does not change while the objective holds the item, so they are asked
    // for once per open rather than once per evaluation.
    std::vector<CZorPtr<IZorRpcServer>> servers_;
    // Kept between evaluations for their capacity.
    std::vector<CZorPtr<IZorRpcServerCall>> calls_;
    std::vector<CZorPtr<IQmrtOptRsData>> replies_;
    // How long the last evaluation waited for its replies after posting.
    int64_t lastAnswersMicroseconds_ = 0;
    const uint64_t cacheCounter_;
    int64_t start_ = 0;
    int64_t end_ = 0;
    // Per variable, in the variables' order.
    std::vector<CZorPtr<IZorString>> ids_;
    std::vector<double> centers_;
    std::vector<double> scales_;
    std::vector<Constraint> constraints_;
};

// Compiles a model, reads its history, settled generic assignment and real
// variables, and opens an objective over them on the cluster.
struct XQmrtOptRealFunction {
    CZorPtr<IQmcxInterface> model;
    CZorPtr<IZorArray> realVariables;
    CZorPtr<IQmrtOptRealFunction> objective;

    // assignment may be null; cluster an IZorArray of IQmrtClusterItem.
    [[nodiscard]] static CZorPtr<IZorRc> Create(XQmrtOptRealFunction& holder, IQmxxBreakFlag* breakFlag,
                                                IQmxxInterface* environment, IQmrtProjectConfig* config,
                                                IZorObjectMap* assignment, IZorAcStdSourceFactory* sources,
                                                IZorArray* cluster, uint64_t cacheCounter);
};
