// What the end-to-end groups of the runtime benchmark share: the strategy of
// two linear models over four symbols, its self-test price tables for a
// 5-year and a 20-year history, the project inputs a desktop would post, and
// one optimization run driven as the desktop drives it, timed by part and
// checked when it ends. A run whose results would make its figures
// meaningless stops the benchmark with the reason and exit 1.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/SelfTestPrices.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace runtime_bench {

inline constexpr uint64_t kSolutions = 3;
inline constexpr uint64_t kDiscreteBudget = 100;
// Of the tables' log price, per year; the models' real variable finds it.
inline constexpr double kDrift = 0.1;

[[noreturn]] void Fail(const std::string& message);
// The failure's text, for Fail.
std::string Text(IZorRc* rc);

double SecondsSince(std::chrono::steady_clock::time_point start);
// The local time of the day's hour in the environment's zone, microseconds.
int64_t LocalTime(IQmxxInterface& environment, const QmrtCalendarDay& day, uint64_t hour);

// A history the models read: the tables hold a month more on either side, so
// that the first entries have points before them and the last a week after.
struct History {
    int years = 0;
    QmrtCalendarDay tableFirst;
    QmrtCalendarDay tableLast;
    QmrtCalendarDay start;
    QmrtCalendarDay end;
};
const History& FiveYears();
const History& TwentyYears();

// The four symbols; the first model alone is the "one model" of the figures.
const std::vector<std::u16string>& Symbols();
// The strategy's models over the history: the same symbols, other constants.
std::vector<QmrtLinearModel> StrategyModels(const History& history);

// Writes the history's tables into the self-test folder unless they are
// already there. Returns the price rows of one symbol.
uint64_t EnsureTables(IQmxxInterface& environment, const History& history);
// After something else wrote the self-test folder.
void ForgetTables();

// The days a section evaluates for one symbol over the history (the bars of
// one symbol), read back from the tables as the runtime reads them.
uint64_t BarsPerSymbol(IQmxxInterface& environment, const History& history);

CZorPtr<IZorAcStdSourceFactory> SourcesOf(const QmrtLinearModel& model, size_t index);
CZorPtr<IQmrtProjectConfig> ProjectConfig();
// Model index → its key, as the desktop numbers a project's models.
CZorPtr<IZorBlockInteger> ModelKey(size_t index);

// "CoreSize" for the clusters built after it; 0 takes every processor.
void SaveWorkers(int64_t workers);

// The project input of the models, each with its previous results (may be
// shorter than models, null entries for none).
CZorPtr<IQmrtProjectInput> ProjectInput(const std::vector<QmrtLinearModel>& models,
                                        const std::vector<CZorPtr<IQmrtAtomicResults>>& previous);

// Real-variable Id → value.
CZorPtr<IZorObjectMap> RealValues(double a);

// One optimization from nothing stored to its end, on the given number of
// workers, with the desktop's re-posts done at once.
struct RunTimes {
    // Seconds: from the first post to the fetch of the last model-results
    // message, from there to the end, and the whole run.
    double atomic = 0;
    double cumulative = 0;
    double whole = 0;
    // Model-results and project-results messages, each a handshake.
    uint64_t modelResults = 0;
    uint64_t projectResults = 0;
};
RunTimes RunOptimization(const std::vector<QmrtLinearModel>& models, int64_t workers, const char* what);

// Waits until the threads of the released runs have ended, so that the next
// figure does not share the processors with them.
void WaitForReleasedRuns();

} // namespace runtime_bench
