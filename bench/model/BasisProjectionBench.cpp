// Projections onto orthonormal bases run at every evaluation of a model that
// uses them: the coordinates of a ten-term function on polynomial and
// periodic bases, at the default 100 points and at 100,000, and the function
// rebuilt from those coordinates. Heap allocations are counted by this
// executable's own operator new.
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelEntry.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Counts every allocation made through the replaced operators below. Relaxed order is enough
// because only the total is read, as a difference between two loads around a benchmark loop.
std::atomic<uint64_t> allocations{0};

// Requests at or below this alignment go to std::malloc, whose blocks already meet the alignment
// of std::max_align_t.
constexpr auto kDefaultAlignment = static_cast<std::align_val_t>(alignof(std::max_align_t));

// Every form of operator new below comes here and every form of delete frees
// with std::free, so each allocation is counted once and any mix of forms a
// library uses (the temporary buffer of std::stable_sort is a no-throw new
// freed by a sized delete) frees through the allocator that made it; a form
// left to the runtime would not, and AddressSanitizer stops the program at
// such a free.
void* Allocate(std::size_t size, std::align_val_t alignment) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // A zero-byte request becomes one byte, so a successful operator new never returns null. A
    // null from std::malloc(0) would otherwise be taken as exhaustion and throw std::bad_alloc.
    const std::size_t bytes = size ? size : 1;
    // Over-aligned requests round the size up: 100 bytes at alignment 64 become (100 + 63) / 64 *
    // 64 = 128.
    if (alignment <= kDefaultAlignment)
        return std::malloc(bytes);
    // std::aligned_alloc takes only whole multiples of the alignment.
    return std::aligned_alloc(align, (bytes + align - 1) / align * align);
}

// The throwing forms of new run here, and a null from Allocate becomes std::bad_alloc. The nothrow
// forms call Allocate directly and hand its null back to their caller.
void* AllocateOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (void* p = Allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

// The plain forms use the default alignment, so they always take the std::malloc path.
void* operator new(std::size_t size)
{
    return AllocateOrThrow(size, kDefaultAlignment);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size, kDefaultAlignment);
}

// The aligned forms take the std::aligned_alloc path only when the requested alignment exceeds
// that of std::max_align_t.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, alignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, kDefaultAlignment);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, kDefaultAlignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, alignment);
}

// The deletes below ignore their size and alignment arguments, since std::free needs only the
// pointer. Freeing null does nothing, so deleting a null pointer is harmless.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

struct Case {
    const char* name;
    const char16_t* basis;
    // n^2 / sqrt(accuracy) = 100,000 points.
    const char16_t* fineAccuracy;
};

// Each fineAccuracy yields the same count. Dimension 3 gives 9 / sqrt(8.1e-9) = 9 / 9e-5 =
// 100,000, Dimension 10 gives 100 / 0.001, Dimension 16 gives 256 / 0.00256, and Dimension 17
// gives 289 / 0.00289.
constexpr Case kCases[] = {
    {"polynomial3", u"Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 )", u"8.1e-9"},
    {"polynomial10", u"Orthonormals.PolynomialBasis( Dimension: 10, X1: 0, DX: 1 )", u"1e-6"},
    {"periodic16", u"Orthonormals.PeriodicBasis( Dimension: 16, X1: 0, DX: 1 )", u"6.5536e-6"},
    {"periodic17", u"Orthonormals.PeriodicBasis( Dimension: 17, X1: 0, DX: 1 )", u"8.3521e-6"},
};

CZorPtr<IQmcxInterface> Compile(const Case& c)
{
    // The source binds the basis to b and defines F, a degree-nine polynomial in Horner form with
    // coefficients 1 to 10. It takes F's coordinates at the default accuracy (coarse) and at the
    // case's fine accuracy, then rebuilds g from coarse and evaluates it at 0.5 into value.
    const std::u16string text =
        u"b = " + std::u16string(c.basis) +
        u";F(T) = 1 + T * (2 + T * (3 + T * (4 + T * (5 + T * (6 + T * (7 + T * (8 + T * (9 + T * 10))))))));"
        u"coarse = b.Coordinates( F, Label: \"T\" );"
        u"fine = b.Coordinates( F, Label: \"T\", Accuracy: " +
        std::u16string(c.fineAccuracy) +
        u" );"
        u"g = b.Function( coarse ); value = g( X: 0.5 );";
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Bench");
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(text.c_str()).Get());
    QmcxCreateParams params;
    params.environment.Assign(environment.Get());
    params.sources.Assign(static_cast<IZorAcStdSourceFactory*>(sources.Get()));
    CZorPtr<IQmcxInterface> model;
    // A case whose model fails to compile ends the process, since none of its benchmarks could
    // run.
    if (QmcxCreateInterface(params, model)) {
        std::fprintf(stderr, "model_bench: the basis model %s does not compile\n", c.name);
        std::exit(1);
    }
    return model;
}

// Resolves a top-level name of the compiled model to its operator. The status of Lookup is
// dropped, so callers detect a missing name by the queried interface coming back empty.
CZorPtr<IZorAcOperator> Named(IQmcxInterface* model, const char16_t* name)
{
    CZorPtr<IZorAcResolutionMap> map;
    static_cast<CQmcxInterface*>(model)->GetResolutionMap(map);
    CZorPtr<IZorAcOperator> out;
    (void)map->Lookup(XZorString::Of(name).Get(), out);
    return out;
}

// Evaluations become a rate, because Counter::kIsRate divides the iteration count by elapsed time.
// Allocations are the counter's rise since before, divided by the iteration count; for example,
// 3,000 new allocations over 1,000 iterations give 3.
void Report(benchmark::State& state, uint64_t before)
{
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["evaluations_per_s"] = benchmark::Counter(iterations, benchmark::Counter::kIsRate);
    state.counters["allocations_per_evaluation"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before) / iterations;
}

void Projection(benchmark::State& state, const Case* c, const char16_t* which)
{
    // Compiling happens before the loop, so it is never part of the timed figure.
    const auto model = Compile(*c);
    const auto vector = CZorPtr<IZorAcVector>::Query(Named(model.Get(), which));
    if (!vector) {
        state.SkipWithError("no coordinates");
        return;
    }
    // The output block is sized to the vector's dimension and built once, so every iteration
    // writes into the same block.
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, vector->Dimension());
    CZorPtr<IZorBlockRealM> block;
    XZorBlockReal::FreezeM(b, block);
    // One context serves all iterations and is checked only after the loop, so a failing
    // projection is still timed in full and then marked as skipped.
    ZorAcEvaluationContext context;
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        vector->Evaluate(block.Get(), context);
        // Reading element 0 keeps the written output observed.
        benchmark::DoNotOptimize(block->Get(0));
    }
    Report(state, before);
    if (context.Failed())
        state.SkipWithError("the projection failed");
}

void FunctionValue(benchmark::State& state, const Case* c)
{
    const auto model = Compile(*c);
    // value is g, rebuilt from the coarse coordinates, evaluated at 0.5.
    const auto value = CZorPtr<IZorAcrValue>::Query(Named(model.Get(), u"value"));
    if (!value) {
        state.SkipWithError("no function value");
        return;
    }
    ZorAcEvaluationContext context;
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        benchmark::DoNotOptimize(value->Evaluate(context));
    Report(state, before);
    if (context.Failed())
        state.SkipWithError("the function failed");
}

// Runs during static initialization, so the benchmarks exist before main starts the runner. Each
// case gets three benchmarks, such as BasisProjection/polynomial3/coordinates_100, and &c points
// into the static kCases, so it outlives every run.
const bool registered = [] {
    for (const Case& c : kCases) {
        const std::string name = std::string("BasisProjection/") + c.name;
        benchmark::RegisterBenchmark((name + "/coordinates_100").c_str(), Projection, &c, u"coarse")
            ->Unit(benchmark::kMicrosecond);
        // Milliseconds here, because the fine projection uses 1,000 times the points of the coarse
        // one.
        benchmark::RegisterBenchmark((name + "/coordinates_100000").c_str(), Projection, &c, u"fine")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/function_value").c_str(), FunctionValue, &c)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
