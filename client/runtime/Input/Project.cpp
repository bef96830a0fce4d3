/*
 * Keeps a strategy's per-cycle cumulative results behind a mutex. SetCycle rebuilds the cycles
 * array with one entry placed, and an error or ClearCycles empties it. Readers get entries only
 * while the array's count equals the cycle count. The yearly rate comes from cycle 0's growth over
 * the other cycles' growths, and GetPerformance turns it into the strategy's and the index's chart
 * rows.
 */
#include "client/runtime/Input/Project.h"

#include "client/runtime/Input/ExcessGrowth.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

#include <cmath>
#include <string_view>

namespace {

// A cycle posted with neither a failure nor its data.
constexpr uint64_t kNoCycleDataSite = 0xe7065d76ca400a6e;

// A creation failure is only traced, since the constructors that call this cannot return it.
CZorPtr<IZorMutex> NewLock()
{
    CZorPtr<IZorMutex> lock;
    if (auto rc = ZorWinCreateMutex(lock))
        ZOR_TRACE();
    return lock;
}

} // namespace

CQmrtProjectData::CQmrtProjectData() : lock_(NewLock()) {}

CQmrtProjectData::CQmrtProjectData(uint64_t cycleCount, bool runFlag, IZorBase* identity, IZorBase* name)
    : lock_(NewLock()), identity_(CZorPtr<IZorBlockInteger>::Query(identity)), name_(CZorPtr<IZorString>::Query(name)),
      cycleCount_(cycleCount), runFlag_(runFlag)
{
}

CZorPtr<IQmrtCumulativeData> CQmrtProjectData::CycleLocked(uint64_t index)
{
    // An array of the wrong count hands out nothing, even for an index it holds.
    if (!cycles_ || cycles_->GetCount() != cycleCount_ || index >= cycleCount_)
        return nullptr;
    return ZorArrayGetAs<IQmrtCumulativeData>(cycles_.Get(), index);
}

void CQmrtProjectData::GetCycle(uint64_t index, CZorPtr<IQmrtCumulativeData>& out)
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    out = CycleLocked(index);
}

CZorPtr<IZorRc> CQmrtProjectData::SetCycle(IZorRc* error, IQmrtCumulativeData* data)
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    // An error replaces every cycle so far; the data argument is then ignored.
    if (error) {
        error_ = CZorPtr<IZorRc>::Query(error);
        cycles_.Reset();
        return nullptr;
    }
    if (!data) {
        ZOR_TRACE();
        return ZorRcNew(kNoCycleDataSite, ZorErrInvalidCall);
    }
    const uint64_t cycle = data->GetCycleIndex();
    if (cycles_ && cycles_->GetCount() != cycleCount_) {
        ZOR_TRACE();
        cycles_.Reset();
    }
    // The array is frozen, so a change builds a new one of cycle-count slots from the old entries.
    XZorArray::Builder b;
    XZorArray::NewSized(b, cycleCount_);
    for (uint64_t k = 0; k < cycleCount_; ++k) {
        const auto old = ZorArrayGetAs<IQmrtCumulativeData>(cycles_.Get(), k);
        // Example: cycle count 3, old [c0, -, c2], data of index 1 gives [c0, data, c2]; a second
        // post of index 1 replaces it, traced.
        if (k == cycle) {
            if (old)
                ZOR_TRACE();
            b->Set(k, data);
        } else if (old && old->GetCycleIndex() != k) {
            ZOR_TRACE();
        } else if (old) {
            b->Set(k, old.Get());
        }
    }
    XZorArray::Freeze(b, cycles_);
    // Data whose index is not below the count fits no slot: the rebuilt array keeps the old
    // entries without it, and the call still succeeds.
    if (cycle >= cycleCount_)
        ZOR_TRACE();
    return nullptr;
}

void CQmrtProjectData::ClearCycles()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    cycles_.Reset();
}

void CQmrtProjectData::Copy(CZorPtr<IQmrtProjectData>& out)
{
    // Count, flag, identity and name are not changed by any method here, so they are read before
    // the lock is taken.
    const auto copy = ZorNew<CQmrtProjectData>(cycleCount_, runFlag_, identity_.Get(), name_.Get());
    {
        ZorSyncGuard guard;
        XZorSync::Enter(lock_, guard);
        copy->error_ = error_;
        if (cycles_) {
            XZorArray::Builder b;
            XZorArray::Copy(b, cycles_.Get());
            XZorArray::Freeze(b, copy->cycles_);
        }
    }
    out.Assign(static_cast<IQmrtProjectData*>(copy.Get()));
}

bool CQmrtProjectData::IsComplete()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    // Neither SetCycle nor ClearCycles clears error_, so once an error is posted the data never
    // counts as complete.
    if (error_ || !cycles_)
        return false;
    const uint64_t count = cycles_->GetCount();
    // A short array is an unfinished run; a longer one no run leaves, so it is traced.
    if (count != cycleCount_) {
        if (count > cycleCount_)
            ZOR_TRACE();
        return false;
    }
    for (uint64_t k = 0; k < count; ++k) {
        const auto cycle = ZorArrayGetAs<IQmrtCumulativeData>(cycles_.Get(), k);
        if (!cycle)
            return false;
        if (cycle->GetCycleIndex() != k)
            ZOR_TRACE();
    }
    return true;
}

QmrtYearlyRate CQmrtProjectData::YearlyRateLocked(double& rate, CZorPtr<IQmrtCumulativeData>& first)
{
    first = CycleLocked(0);
    if (!first)
        return QmrtYearlyRate::CycleMissing;
    const uint64_t count = cycles_->GetCount();
    QmrtOtherRunsGrowth others;
    for (uint64_t k = 1; k < count; ++k) {
        const auto cycle = ZorArrayGetAs<IQmrtCumulativeData>(cycles_.Get(), k);
        if (!cycle)
            return QmrtYearlyRate::CycleMissing;
        others.Add(cycle->GetGrowth());
    }
    // Example: cycle 0 growth 1.44, others 1.0 and 1.0 (mean log 0), 2 years: 1.44^(1/2) = 1.2, so
    // the rate is 0.2.
    const double years = first->GetYears();
    // Raised to 1 / 0 the ratio would show as +inf or -100 % a year, which
    // says nothing about the strategy: a too short history has no rate.
    if (!(years > 0))
        return QmrtYearlyRate::NoYears;
    // Unlike the model results, the strategy floors cycle 0's growth too.
    const double computed = QmrtYearlyExcessGrowth(QmrtFlooredLogGrowth(first->GetGrowth()), others, years) - 1;
    // A pow that overflowed or a NaN growth, which std::max passes through, is refused here.
    if (!std::isfinite(computed))
        return QmrtYearlyRate::NotFinite;
    rate = computed;
    return QmrtYearlyRate::Given;
}

void CQmrtProjectData::GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index)
{
    model.Reset();
    index.Reset();
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    double rate = 0;
    CZorPtr<IQmrtCumulativeData> first;
    const QmrtYearlyRate state = YearlyRateLocked(rate, first);
    // A missing cycle is the normal state of an unfinished run and goes untraced; no years or a
    // non-finite rate is traced.
    if (state == QmrtYearlyRate::CycleMissing)
        return;
    if (state != QmrtYearlyRate::Given) {
        ZOR_TRACE();
        return;
    }
    const std::u16string_view name =
        name_ ? std::u16string_view(name_->GetText(), name_->GetLength()) : std::u16string_view();
    model.QueryFrom(ZorNew<CQmrtPerformanceInfo>(name, rate, first->GetRateDeviation(), false, false).Get());
    // The index row takes cycle 0's index growth minus 1 as it is, with no per-year step and no
    // other runs.
    index.QueryFrom(ZorNew<CQmrtPerformanceInfo>(u"Index", first->GetIndexGrowth() - 1, first->GetIndexDeviation(),
                                                 false, false)
                        .Get());
}

QmrtYearlyRate CQmrtProjectData::GetYearlyRate()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    double rate = 0;
    CZorPtr<IQmrtCumulativeData> first;
    return YearlyRateLocked(rate, first);
}

void CQmrtProjectData::GetValiditySpan(int64_t& out)
{
    out = 0;
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    if (const auto first = CycleLocked(0))
        first->GetValiditySpan(out);
    else
        ZOR_TRACE();
}

void CQmrtProjectData::GetError(CZorPtr<IZorRc>& out)
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    out = error_;
}

CZorPtr<IQmrtCumulativeData> QmrtFirstCycleOf(IQmrtProjectResults* results)
{
    CZorPtr<IQmrtCumulativeData> first;
    // Results that are not IQmrtProjectData give null; GetFirstCycle takes the lock through
    // GetCycle.
    if (const auto data = CZorPtr<IQmrtProjectData>::Query(results))
        data->GetFirstCycle(first);
    return first;
}
