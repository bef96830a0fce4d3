/*
 * Answers the desktop's questions about one model's results by walking the solutions array.
 * Completeness asks each solution whether it is valid, performance turns the yearly growth into
 * two rows, and best variables read solution 0's best point. CheckDue visits every point of every
 * solution.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <string_view>

bool CQmrtAtomicData::IsComplete(bool* needsWork)
{
    // Cleared first, so every return leaves it false unless it is set below.
    if (needsWork)
        *needsWork = false;
    const uint64_t count = GetSolutionCount();
    // A refusal's record for a model that held none: nothing was computed.
    if (count == 0) {
        if (needsWork)
            *needsWork = true;
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const auto solution = ZorArrayGetAs<IQmrtAtomicSolution>(solutions_.Get(), i);
        bool work = false;
        // The first solution that is missing or invalid ends the walk, so later solutions are not
        // asked whether they need work.
        if (!solution || !solution->IsValid(&work)) {
            if (needsWork)
                *needsWork = true;
            return false;
        }
        // A valid solution that asks for work still counts as complete, but it sets the flag.
        if (work && needsWork)
            *needsWork = true;
    }
    return true;
}

void CQmrtAtomicData::GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index)
{
    model.Reset();
    index.Reset();
    double growth = 0;
    if (ComputeYearlyGrowth(growth) != QmrtYearlyRate::Given) {
        // The desktop shows results without rows as not yet computed.
        ZOR_TRACE();
        return;
    }
    const std::u16string_view name =
        name_ ? std::u16string_view(name_->GetText(), name_->GetLength()) : std::u16string_view();
    // The growth is a yearly factor, so 1 is subtracted for each row: a factor of 1.08 is shown as
    // 0.08.
    model.QueryFrom(ZorNew<CQmrtPerformanceInfo>(name, growth - 1, GetRateDeviation(), false, runFlag_).Get());
    index.QueryFrom(
        ZorNew<CQmrtPerformanceInfo>(u"Index", GetIndexGrowth() - 1, GetIndexDeviation(), false, runFlag_).Get());
}

bool CQmrtAtomicData::GetBestVariables(CZorPtr<IZorObjectMap>* genericAssignment, CZorPtr<IZorObjectMap>* realValues)
{
    if (genericAssignment)
        genericAssignment->Reset();
    if (realValues)
        realValues->Reset();
    if (GetSolutionCount() == 0)
        return false;
    const auto solution = ZorArrayGetAs<IQmrtAtomicSolution>(solutions_.Get(), 0);
    // The best point is read only from a valid solution 0; the other solutions are never
    // consulted.
    if (!solution || !solution->IsValid(nullptr))
        return false;
    CZorPtr<IQmrtAtomicPoint> best;
    solution->GetBestPoint(best);
    if (!best)
        return false;
    if (genericAssignment)
        best->GetGenericAssignment(*genericAssignment);
    if (realValues)
        best->GetRealValues(*realValues);
    return true;
}

uint64_t CQmrtAtomicData::CheckDue()
{
    // Each point latches its own expiry; a missing solution or point is traced and skipped.
    ZorArrayForEachAs<IQmrtAtomicSolution>(solutions_.Get(), [](const CZorPtr<IQmrtAtomicSolution>& solution) {
        if (!solution) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorArray> keys;
        solution->GetPointKeys(keys);
        ZorArrayForEachAs<IZorObjectMap>(keys.Get(), [&solution](const CZorPtr<IZorObjectMap>& key) {
            CZorPtr<IQmrtAtomicPoint> point;
            solution->GetPoint(key.Get(), point);
            if (point)
                point->CheckDue();
            else
                ZOR_TRACE();
        });
    });
    // The walk changes points only, so the count returned is the array's length.
    return GetSolutionCount();
}
