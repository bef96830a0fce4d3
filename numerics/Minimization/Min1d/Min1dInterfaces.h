// The one-dimensional minimizer's contract: the function it minimizes, the
// minimizer itself, the record it is created from and the state it reports.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

// A function of one real x with inequality constraints; implemented by the
// minimizer's user.
struct IZorLabMin1dFunction : IZorBase {
    ZOR_INTERFACE(IZorLabMin1dFunction, IZorBase, 0x70fecdf0)

    // A default start point and step, and the user's value offset and scale
    // (kept, not used by the minimizer).
    virtual void GetStart(double& x0, double& step0, double& f0, double& fs) = 0;
    // value is written only on success.
    [[nodiscard]] virtual CZorPtr<IZorRc> Evaluate(double x, double& value) = 0;
    // <= 0 when constraint i holds at x.
    virtual double ConstraintValue(uint64_t i, double x) = 0;
    virtual uint64_t ConstraintCount(double x) = 0;
    // Asks a running evaluation to end; may come from another thread.
    virtual void Stop() = 0;
};

// Why a run ended.
enum class ZorLabMin1dEnd : uint8_t {
    NotRun,
    // The bracket closed to eps around the best point.
    Converged,
    // The next proposal was the point just evaluated.
    ProposalRepeated,
    IterationLimit,
    // The first proposal improved and the caller wanted no more.
    FirstImprovement,
    Stopped,
    // An evaluation failed; Run returned its code.
    Error,
};

struct ZorLabMin1dState {
    double bestValue = 0.0;
    double bestX = 0.0;
    uint64_t iterations = 0;
    // The best x differs from the start x and its value is below the start value.
    bool improved = false;
    bool converged = false;
    // The move that produced the best point was cut short by a constraint.
    bool constrained = false;
    ZorLabMin1dEnd end = ZorLabMin1dEnd::NotRun;
    // Calls of IZorLabMin1dFunction::Evaluate, the start value included.
    uint64_t evaluations = 0;
};

struct IZorLabMin1dMinimizator : IZorBase {
    ZOR_INTERFACE(IZorLabMin1dMinimizator, IZorBase, 0xc7cc260b)

    // Null when the run ended normally (converged, stopped, at the limit),
    // else the first failed evaluation's code. The best point found before
    // is kept either way.
    [[nodiscard]] virtual CZorPtr<IZorRc> Run() = 0;
    // Callable from any thread: the run ends after the evaluation under way,
    // which the function's own Stop is asked to cut short.
    virtual void Stop() = 0;
    // Returns the constrained flag as well.
    virtual bool GetState(ZorLabMin1dState& state) = 0;
};

// Inputs of ZorLabCreateMin1dMinimizator.
struct ZorLabMin1dParams {
    CZorPtr<IZorLabMin1dFunction> function;
    double startX = 0.0;
    // Signed: the first move goes from startX to startX + initialStep.
    double initialStep = 0.0;
    // Used only when valueKnown is set.
    double startValue = 0.0;
    // Accuracy in units of x.
    double eps = 0.0;
    // A run evaluates at most limit + 1 proposals; 0 sets no limit.
    uint64_t iterationLimit = 0;
    bool valueKnown = false;
    bool stopAfterFirstImprovement = false;
};
