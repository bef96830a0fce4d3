// The runtime benchmark: the worker calls over the scripted model, then the
// end-to-end groups over the real model library, whose figures are printed
// again with their ratios after every run. Before anything reads a setting
// or writes a table, the process points its data and runtime folders at a
// fresh temporary folder of its own, as the test main does, so that no
// figure depends on the user's settings and no file of the user's is
// touched; the folder goes at exit, also after a failed run.
#include "bench/runtime/EndToEndFigures.h"
#include "bench/runtime/EndToEndGroups.h"
#include "bench/runtime/RuntimeBench.h"
#include "platform/System/HeapSettings.h"
#include "testing/TestFolders.h"
#include "testing/runtime/WorkerSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // As the program does, so that the figures are the program's.
    zor::platform::PrepareHeapForWorkers();
    // Static, so that a failed run's exit removes it too.
    static const zor::testing::IsolatedTestFolders folders;
    if (!folders.Ok()) {
        std::fprintf(stderr, "runtime_bench: no folders of its own\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // No "CoreSize" is saved yet: every usable processor.
    const uint64_t processors = QmrtTestEnvironment()->GetProcessorCount();
    RegisterWorkerBenchmarks();
    // In this order: the self test rewrites the tables the others read.
    runtime_bench::RegisterThroughput(processors);
    runtime_bench::RegisterStrategy(processors);
    runtime_bench::RegisterSelfTest();
    benchmark::RunSpecifiedBenchmarks();
    runtime_bench::CloseObjective();
    runtime_bench::WaitForReleasedRuns();
    runtime_bench::TheFigures().processors = processors;
    runtime_bench::PrintSummary(runtime_bench::TheFigures());
    benchmark::Shutdown();
    return 0;
}
