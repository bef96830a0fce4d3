/*
 * Builds points and tracks when they fall due. One constructor takes the stored parts. The other
 * merges two evaluations of one point: it copies every value from the one with the larger mean and
 * adds up their evaluation counts. IsDue compares the current UTC time with the due time. CheckDue
 * runs IsDue through the interface and, when the point is due, sets the expired latch with a
 * release store that pairs with the acquire load in IsExpired.
 */
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"

CQmrtAtomicPoint::CQmrtAtomicPoint(IZorBase* modelKey, uint64_t solutionIndex, IZorBase* genericAssignment,
                                   IZorBase* realValues, uint64_t evaluationCount, const int64_t& dueTime,
                                   const QmrtPointStatistics& statistics) noexcept
    : statistics_(statistics), dueTime_(dueTime),
      genericAssignment_(CZorPtr<IZorObjectMap>::Query(genericAssignment)),
      realValues_(CZorPtr<IZorObjectMap>::Query(realValues)), modelKey_(CZorPtr<IZorBlockInteger>::Query(modelKey)),
      solutionIndex_(solutionIndex), evaluationCount_(evaluationCount)
{
}

CQmrtAtomicPoint::CQmrtAtomicPoint(IQmrtAtomicPoint* first, IQmrtAtomicPoint* second) noexcept
{
    if (!first || !second) {
        ZOR_TRACE();
        return;
    }
    // Expired inputs and differing keys or solution indices are only traced; the merge still goes
    // on.
    if (first->IsExpired())
        ZOR_TRACE();
    if (second->IsExpired())
        ZOR_TRACE();
    CZorPtr<IZorBlockInteger> firstKey;
    CZorPtr<IZorBlockInteger> secondKey;
    first->GetModelKey(firstKey);
    second->GetModelKey(secondKey);
    if (ZorComparable::Compare(firstKey.Get(), secondKey.Get()) != 0)
        ZOR_TRACE();
    if (first->GetSolutionIndex() != second->GetSolutionIndex())
        ZOR_TRACE();

    // With means 0.3 and 0.7 the second point is the source; with 0.5 and 0.5 the >= keeps the
    // first.
    IQmrtAtomicPoint* source = first->GetMean() >= second->GetMean() ? first : second;
    source->GetModelKey(modelKey_);
    solutionIndex_ = source->GetSolutionIndex();
    reservedFlag1_ = source->GetReservedFlag1();
    statistics_ = {source->GetMean(),       source->GetDeviation(),       source->GetGrowth(),
                   source->GetRateDeviation(), source->GetIndexGrowth(), source->GetIndexDeviation(),
                   source->GetYears()};
    reservedFlag2_ = source->GetReservedFlag2();
    // The due time has no getter on the interface; every point is this class.
    if (auto* point = dynamic_cast<CQmrtAtomicPoint*>(source))
        dueTime_ = point->dueTime_;
    else
        ZOR_TRACE();
    source->GetGenericAssignment(genericAssignment_);
    source->GetRealValues(realValues_);
    // Sums over both inputs, so 3 and 2 evaluations give 5; being unsigned, the sum wraps past the
    // largest value.
    evaluationCount_ = first->GetEvaluationCount() + second->GetEvaluationCount();
}

bool CQmrtAtomicPoint::IsDue()
{
    int64_t now = 0;
    ZorWinNowUtc(now);
    // Reaching the due time exactly counts as due: now 100 against a due time of 100 gives true.
    return now >= dueTime_;
}

bool CQmrtAtomicPoint::CheckDue()
{
    const bool due = static_cast<IQmrtAtomicPoint*>(this)->IsDue();
    if (due)
        expired_.store(true, std::memory_order_release);
    return due;
}
