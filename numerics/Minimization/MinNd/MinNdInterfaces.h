// The N-dimensional minimizer's contract: the objective the runtime
// implements, the callback through which it reports values and derivatives,
// the scaling between real and scaled coordinates, the value cache, the
// trajectories of the line searches and the minimizer itself.
//
// Scaled coordinates: u_i = x_i / s_i, F = (f - f0) / fs, with s, f0 and fs
// from IZorLabMinNdFunction::GetScale. Gradients and Hessians held by the
// minimizer are scaled: g_i s_i / fs and h_ij s_i s_j / fs.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

struct IZorLabMinNdValueCallback : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdValueCallback, IZorBase, 0xa053cf0aaf5e6e12)

    // All in real (unscaled) units.
    virtual void SetValue(double f) = 0;
    virtual void SetGradient(double g, uint64_t i) = 0;
    // For i <= j; (j, i) is the same element.
    virtual void SetHessian(double h, uint64_t i, uint64_t j) = 0;
};

// The objective, implemented by the runtime's optimization.
struct IZorLabMinNdFunction : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdFunction, IZorBase, 0x6b8de97ff8d2dd65)

    // n, fixed for the object's life.
    virtual uint64_t GetDimension() = 0;
    // center and scale hold n values each; every scale value and fs must be
    // non-zero. The minimizer itself does not use the center.
    virtual void GetScale(CZorPtr<IZorBlockReal>& center, CZorPtr<IZorBlockReal>& scale, double& f0, double& fs) = 0;
    // The highest derivative order the objective supplies.
    virtual uint64_t GetDerivativeOrder() = 0;
    virtual uint64_t ConstraintCount() = 0;
    // <= 0 when constraint i holds at the point (real coordinates).
    virtual double ConstraintValue(uint64_t i, IZorBlockReal* point) = 0;
    // Before returning success: SetValue, for order >= 1 SetGradient for
    // every variable, for order 2 SetHessian for every pair i <= j.
    [[nodiscard]] virtual CZorPtr<IZorRc> Evaluate(IZorBlockReal* point, uint64_t order,
                                                   IZorLabMinNdValueCallback* callback) = 0;
    // Makes a running and every later Evaluate end soon, possibly with an
    // error; called from any thread.
    virtual void Stop() = 0;
};

struct IZorLabMinNdScale : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdScale, IZorBase, 0x7f063b8237fbee4e)

    // Both write n values into a block the caller provides, so that the
    // line searches convert without allocating.
    virtual void ToScaled(IZorBlockReal* x, IZorBlockRealM* u) = 0;
    virtual void FromScaled(IZorBlockReal* u, IZorBlockRealM* x) = 0;
    virtual double ValueFromScaled(double F) = 0;
    virtual double ValueToScaled(double f) = 0;
    virtual double ScaleGradient(double g, uint64_t i) = 0;
    virtual double ScaleHessian(double h, uint64_t i, uint64_t j) = 0;
};

// What one evaluation reported, kept scaled except for the value.
struct IZorLabMinNdValueCache : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdValueCache, IZorBase, 0xa60ce2d466d18dc8)

    // Prepares for an evaluation of the order: value 0; order 0 drops
    // gradient and Hessian, order 1 zeroes the gradient and drops the
    // Hessian, order 2 zeroes both.
    virtual void Reset(uint64_t order) = 0;
    virtual bool IsValid() = 0;
    virtual double GetValue() = 0;
    virtual double GetScaledValue() = 0;
    // The cache's own block, overwritten by the next Reset; null below order 1.
    virtual void GetGradient(CZorPtr<IZorBlockReal>& out) = 0;
    // The cache's own matrix; null below order 2.
    virtual void GetHessian(CZorPtr<IZorLabMatrix>& out) = 0;
};

// A curve of trial displacements in scaled coordinates, parameter x >= 0.
struct IZorLabMinNdTrajectory : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdTrajectory, IZorBase, 0x9ee0b572a5af90c7)

    // The natural first step in x; flag receives the stop-after-first-
    // improvement request the trajectory was built with.
    virtual double GetRange(bool& flag) = 0;
    // out receives the trajectory's own working vector of n values, which
    // the next call overwrites.
    virtual void At(double x, CZorPtr<IZorBlockReal>& out) = 0;
};

// A trajectory turned into real points, pulled back onto the constraints
// where it leaves them.
struct IZorLabMinNdConstrainedTrajectory : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdConstrainedTrajectory, IZorBase, 0xb37da792c64ba7db)

    virtual double GetRange(bool& flag) = 0;
    // out receives the point for x in real coordinates; a feasible one is
    // the object's working point, overwritten by the next call. violation is
    // the largest constraint value there (0 after a projection, positive when
    // it could not be projected); projected and ratio may be null.
    virtual void PointAt(double x, CZorPtr<IZorBlockReal>& out, double& violation, bool* projected,
                         double* ratio) = 0;
    // True when the constraints let a small move cover only a small part of
    // its length.
    virtual bool IsBlocked(double accuracy) = 0;
};

// What a line search reports beyond its result.
struct ZorLabMinNdLineReport {
    // The constraints blocked the move before any evaluation.
    bool blocked = false;
    uint64_t evaluations = 0;
};

// One line search of the N-dimensional minimizer along a trajectory.
struct IZorLabMinNd1DMinimizator : IZorBase {
    ZOR_INTERFACE(IZorLabMinNd1DMinimizator, IZorBase, 0x38f42695e0d1c715)

    // moved: a strictly lower value was found; projected comes in as the
    // previous step's and leaves as this result's.
    [[nodiscard]] virtual CZorPtr<IZorRc> Run(bool& moved, bool& projected) = 0;
    // Does nothing: the N-dimensional stop reaches the objective directly.
    virtual void Stop() = 0;
    // The result point (null until a run ends) and its value in real units.
    virtual void GetResult(CZorPtr<IZorBlockReal>& point, double& value) = 0;
    virtual void GetReport(ZorLabMinNdLineReport& report) = 0;
};

// Why an N-dimensional run ended.
enum class ZorLabMinNdEnd : uint8_t {
    NotRun,
    // The objective has no variables.
    NoVariables,
    // The Newton step is within the accuracy and the Hessian positive definite.
    Stationary,
    // A line search found no strictly lower value.
    NoImprovement,
    // The constraints allow no useful move.
    Blocked,
    IterationLimit,
    Stopped,
    // An evaluation failed; Run returned its code.
    Error,
};

// Filled by IZorLabMinNdMinimizator::GetState.
struct ZorLabMinNdState {
    // In real units; NaN until the first evaluation succeeded.
    double value = 0.0;
    CZorPtr<IZorBlockReal> point;
    uint64_t iterations = 0;
    bool finished = false;
    ZorLabMinNdEnd end = ZorLabMinNdEnd::NotRun;
    // Calls of IZorLabMinNdFunction::Evaluate by the run.
    uint64_t evaluations = 0;
};

struct IZorLabMinNdMinimizator : IZorBase {
    ZOR_INTERFACE(IZorLabMinNdMinimizator, IZorBase, 0x524be27f2cf29b95)

    // Null when the run ended normally (finished, at the limit, or stopped),
    // else the objective's first error. The current point and value always
    // describe the best point reached.
    [[nodiscard]] virtual CZorPtr<IZorRc> Run() = 0;
    // Callable from any thread.
    virtual void Stop() = 0;
    // Read after Run has returned.
    virtual void GetState(ZorLabMinNdState& state) = 0;
};

// Inputs of ZorLabCreateMinNdMinimizator, also the record ZorLabDrawNormalPoint
// fills with a start point.
struct ZorLabMinNdParams {
    CZorPtr<IZorLabMinNdFunction> objective;
    // n values, real coordinates.
    CZorPtr<IZorBlockReal> startPoint;
    // The most steps (line searches) per run; 0 sets no limit.
    uint64_t iterationLimit = 0;
    // The line searches' eps in the trajectory parameter, and the largest
    // scaled Newton-step component of a stationary point. 0 asks for exact
    // answers: each line search then runs to its step limit unless its
    // bracket closes completely, and only an exactly zero Newton step counts
    // as stationary; callers normally pass a small positive value.
    double accuracy = 0.0;
    bool stopAfterFirstImprovement = false;
    // Evaluate the Hessian too and follow the eigenbasis trajectory.
    bool secondOrder = false;
};
