/*
 * Builds and reads the runtime's record of one model's optimization. The constructors take the
 * identity fields from the project input and lay out empty solutions, and the accessors index the
 * solutions array with bounds checks. The statistics all start from solution 0's best point and
 * compare it with the best points of solutions 1 and up. Copies share solution objects until
 * CopySolution swaps one into the copy's own array. The free functions compare two results by
 * solution identity or by stored bytes, and decide what a memory refusal leaves a model.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"

#include "client/runtime/Input/ExcessGrowth.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/StoredBytes.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

#include <cmath>

namespace {

// What the statistics answer when solution 0 has no best point.
constexpr double kNoPointRateDeviation = 0.001;
constexpr double kNoPointIndexGrowth = 1.0;

} // namespace

bool CQmrtAtomicData::TakeModelFields(IQmrtProjectInput* projectInput, uint64_t modelIndex)
{
    if (!projectInput) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorArray> models;
    projectInput->GetAtomicInputs(models);
    // A model index past the inputs still counts as success: the fields stay empty and the caller
    // goes on to lay out solutions.
    if (!models || modelIndex >= models->GetCount()) {
        ZOR_TRACE();
    } else if (const auto model = ZorArrayGetAs<IQmrtAtomicInput>(models.Get(), modelIndex)) {
        model->GetModelKey(modelKey_);
        model->GetSourceIdentity(sourceIdentity_);
        runFlag_ = model->GetRunFlag() != 0;
        CZorPtr<IZorAcStdSourceFactory> sources;
        model->GetSources(sources);
        if (sources)
            sources->GetName(name_);
        else
            ZOR_TRACE();
    } else {
        ZOR_TRACE();
    }
    return true;
}

void CQmrtAtomicData::LayOutSolutions(uint64_t count)
{
    XZorArray::Builder b;
    XZorArrayM::NewSized(b, count);
    for (uint64_t i = 0; i < count; ++i)
        b->Set(i, static_cast<IQmrtAtomicSolution*>(ZorNew<CQmrtAtomicSolution>().Get()));
    XZorArray::FreezeM(b, solutions_);
}

CQmrtAtomicData::CQmrtAtomicData(IQmrtProjectInput* projectInput, uint64_t modelIndex)
{
    // Without a project input there is no configuration to ask, so solutions_ stays null and
    // GetSolutionCount answers 0.
    if (!TakeModelFields(projectInput, modelIndex))
        return;
    CZorPtr<IQmrtProjectConfig> config;
    projectInput->GetProjectConfig(config);
    if (!config) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = config->GetSolutionsPerModel();
    // A count of 0 or 1 is traced but still laid out; with a single solution there are no others,
    // so GetOthersMean answers 0.
    if (count < 2)
        ZOR_TRACE();
    LayOutSolutions(count);
}

CZorPtr<CQmrtAtomicData> CQmrtAtomicData::NewRefused(IQmrtProjectInput* projectInput, uint64_t modelIndex,
                                                     IZorRc* error)
{
    const auto data = ZorNew<CQmrtAtomicData>();
    (void)data->TakeModelFields(projectInput, modelIndex);
    // An empty array rather than null, so IsComplete sees a count of 0 and reports that work is
    // needed.
    data->LayOutSolutions(0);
    data->SetError(error);
    return data;
}

uint64_t CQmrtAtomicData::GetSolutionCount()
{
    // A reader's empty object has no array yet and counts as holding zero solutions.
    return solutions_ ? solutions_->GetCount() : 0;
}

void CQmrtAtomicData::GetSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out)
{
    out.Reset();
    if (index >= GetSolutionCount()) {
        ZOR_TRACE();
        return;
    }
    out = ZorArrayGetAs<IQmrtAtomicSolution>(solutions_.Get(), index);
}

void CQmrtAtomicData::GetStoredSolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out)
{
    out.Reset();
    if (index >= GetSolutionCount())
        ZOR_TRACE();
    // The stored array is read at the index whatever the current count is; with no stored array
    // the out stays null.
    if (storedSolutions_)
        out = ZorArrayGetAs<IQmrtAtomicSolution>(storedSolutions_.Get(), index);
}

uint64_t CQmrtAtomicData::GetCurrentSolutionIndex()
{
    // A cursor out of range is traced but returned unchanged.
    if (cursor_ >= GetSolutionCount())
        ZOR_TRACE();
    return cursor_;
}

void CQmrtAtomicData::CompleteSolution(uint64_t index)
{
    const uint64_t count = GetSolutionCount();
    if (index >= count) {
        ZOR_TRACE();
        return;
    }
    if (const auto solution = ZorArrayGetAs<IQmrtAtomicSolution>(solutions_.Get(), index))
        solution->Complete();
    else
        ZOR_TRACE();
    // The cursor moves on by one whatever index was completed: with 3 solutions, completing at
    // cursor 2 makes it 3, which wraps to 0.
    if (++cursor_ == count)
        cursor_ = 0;
    if (cursor_ >= count)
        ZOR_TRACE();
}

CZorPtr<IQmrtAtomicPoint> CQmrtAtomicData::BestPoint(uint64_t index)
{
    CZorPtr<IQmrtAtomicPoint> best;
    if (index >= GetSolutionCount())
        return best;
    if (const auto solution = ZorArrayGetAs<IQmrtAtomicSolution>(solutions_.Get(), index))
        solution->GetBestPoint(best);
    return best;
}

CZorPtr<IQmrtAtomicPoint> CQmrtAtomicData::BestPointTraced()
{
    auto best = BestPoint(0);
    if (!best)
        ZOR_TRACE();
    return best;
}

double CQmrtAtomicData::GetOthersMean()
{
    const uint64_t count = GetSolutionCount();
    double sum = 0;
    uint64_t counted = 0;
    // Starts at 1 because solution 0 is the one measured against the rest.
    for (uint64_t i = 1; i < count; ++i)
        if (const auto best = BestPoint(i)) {
            sum += best->GetMean();
            ++counted;
        }
    // Best means of 0.02 and 0.04 in solutions 1 and 2, and no point in solution 3, give 0.03: a
    // solution without a point is left out of both the sum and the count.
    return counted ? sum / static_cast<double>(counted) : 0.0;
}

double CQmrtAtomicData::GetExcessMean()
{
    const auto best = BestPointTraced();
    if (!best)
        return 0;
    const double excess = best->GetMean() - GetOthersMean();
    // A best mean of 0.05 against the others' 0.03 gives 0.02; a best mean of 0.01 would give
    // -0.02, which is clamped to 0.
    return excess < 0 ? 0 : excess;
}

double CQmrtAtomicData::GetDeviation()
{
    const auto best = BestPointTraced();
    return best ? best->GetDeviation() : 0.0;
}

QmrtYearlyRate CQmrtAtomicData::ComputeYearlyGrowth(double& growth)
{
    const auto best = BestPointTraced();
    if (!best)
        return QmrtYearlyRate::NoBestPoint;
    const double g = best->GetGrowth();
    const double years = best->GetYears();
    // Raised to 1 / 0 the ratio would show as +inf or -100 % a year, which
    // says nothing about the model: without years there is no yearly rate.
    if (!(years > 0))
        return QmrtYearlyRate::NoYears;
    // The logarithm below needs a positive growth, so 0 or less answers a yearly growth of 0 at
    // once, still reported as given.
    if (g <= 0) {
        growth = 0;
        return QmrtYearlyRate::Given;
    }
    // Solutions without a best point add nothing to the others.
    const uint64_t count = GetSolutionCount();
    QmrtOtherRunsGrowth others;
    for (uint64_t i = 1; i < count; ++i)
        if (const auto other = BestPoint(i))
            others.Add(other->GetGrowth());
    // Solution 0's growth goes in as its logarithm and the others' as they are, together with the
    // years of solution 0's best point.
    growth = QmrtYearlyExcessGrowth(std::log(g), others, years);
    // Only a finite rate counts as given.
    return std::isfinite(growth) ? QmrtYearlyRate::Given : QmrtYearlyRate::NotFinite;
}

double CQmrtAtomicData::GetYearlyGrowth()
{
    double growth = 0;
    // Every undefined case, from a missing point to a rate that is not finite, reads as 1 here.
    if (ComputeYearlyGrowth(growth) != QmrtYearlyRate::Given) {
        ZOR_TRACE();
        return 1;
    }
    return growth;
}

QmrtYearlyRate CQmrtAtomicData::GetYearlyRate()
{
    double growth = 0;
    return ComputeYearlyGrowth(growth);
}

double CQmrtAtomicData::GetRateDeviation()
{
    const auto best = BestPointTraced();
    return best ? best->GetRateDeviation() : kNoPointRateDeviation;
}

void CQmrtAtomicData::SetError(IZorRc* error)
{
    if (!error) {
        // The stored error is kept; the call is traced only when there was one to keep.
        if (error_)
            ZOR_TRACE();
        return;
    }
    error_ = CZorPtr<IZorRc>::Query(error);
}

double CQmrtAtomicData::GetIndexGrowth()
{
    const auto best = BestPointTraced();
    return best ? best->GetIndexGrowth() : kNoPointIndexGrowth;
}

double CQmrtAtomicData::GetIndexDeviation()
{
    const auto best = BestPointTraced();
    return best ? best->GetIndexDeviation() : 0.0;
}

CZorPtr<CQmrtAtomicData> CQmrtAtomicData::MakeCopy()
{
    // The new record starts from the reader's empty state and then takes each field from this one.
    const auto copy = ZorNew<CQmrtAtomicData>();
    copy->modelKey_ = modelKey_;
    copy->sourceIdentity_ = sourceIdentity_;
    copy->name_ = name_;
    copy->storedSolutions_ = storedSolutions_;
    copy->error_ = error_;
    copy->cursor_ = cursor_;
    copy->runFlag_ = runFlag_;
    // A record without an array stays without one. Otherwise a new array of the same length is
    // filled with this record's elements, so CopySolution on the copy can replace an element
    // without touching this record's array.
    if (solutions_) {
        XZorArray::Builder b;
        XZorArrayM::NewSized(b, solutions_->GetCount());
        for (uint64_t i = 0; i < solutions_->GetCount(); ++i) {
            CZorPtr<IZorBase> solution;
            solutions_->Get(solution, i);
            b->Set(i, solution.Get());
        }
        XZorArray::FreezeM(b, copy->solutions_);
    }
    return copy;
}

void CQmrtAtomicData::Copy(CZorPtr<IQmrtAtomicData>& out)
{
    const auto copy = MakeCopy();
    out.Assign(static_cast<IQmrtAtomicData*>(copy.Get()));
}

void CQmrtAtomicData::CopyForNewRun(CZorPtr<IQmrtAtomicData>& out)
{
    const auto copy = MakeCopy();
    // The error is dropped on the copy only; the original keeps its own.
    copy->error_.Reset();
    out.Assign(static_cast<IQmrtAtomicData*>(copy.Get()));
}

void CQmrtAtomicData::CopySolution(uint64_t index, CZorPtr<IQmrtAtomicSolution>& out)
{
    out.Reset();
    if (index >= GetSolutionCount()) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> element;
    solutions_->Get(element, index);
    // Every solution is this class: the constructor makes them and the
    // registry's loader reads them.
    auto* solution = dynamic_cast<CQmrtAtomicSolution*>(CZorPtr<IQmrtAtomicSolution>::Query(element).Get());
    if (!solution) {
        ZOR_TRACE();
        return;
    }
    out = solution->Copy();
    // The copy takes the slot in this array only, and any other record whose array still holds the
    // old solution keeps it.
    solutions_->Set(index, out.Get());
}

bool QmrtCarriesMemoryRefusal(IQmrtAtomicResults* results)
{
    CZorPtr<IZorRc> error;
    // Null results hand a null error on to the check.
    if (results)
        results->GetError(error);
    return QmrtIsMemoryRefusal(error.Get());
}

namespace {

// Whether both results hold as many solutions and `equal` answers true for
// each pair of them; missing results hold none.
template <typename Equal>
bool HoldSolutionsThat(IQmrtAtomicResults* a, IQmrtAtomicResults* b, Equal equal)
{
    const auto first = CZorPtr<IQmrtAtomicData>::Query(a);
    const auto second = CZorPtr<IQmrtAtomicData>::Query(b);
    // Results that are null or are not model data count as holding zero solutions.
    const uint64_t count = first ? first->GetSolutionCount() : 0;
    if (count != (second ? second->GetSolutionCount() : 0))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IQmrtAtomicSolution> one;
        CZorPtr<IQmrtAtomicSolution> other;
        first->GetSolution(i, one);
        second->GetSolution(i, other);
        // Identical pointers, two nulls included, pass without asking equal.
        if (one.Get() != other.Get() && !equal(one.Get(), other.Get()))
            return false;
    }
    return true;
}

} // namespace

bool QmrtHoldSameSolutions(IQmrtAtomicResults* a, IQmrtAtomicResults* b)
{
    if (!a || !b)
        return false;
    // The equality always answers false, so only identical solution objects pass. Unlike the
    // content check, a missing side answers false here.
    return HoldSolutionsThat(a, b, [](IQmrtAtomicSolution*, IQmrtAtomicSolution*) { return false; });
}

bool QmrtHoldEqualSolutions(IQmrtAtomicResults* a, IQmrtAtomicResults* b)
{
    return HoldSolutionsThat(a, b, [](IQmrtAtomicSolution* one, IQmrtAtomicSolution* other) {
        if (!one || !other)
            return false;
        const auto bytes = ZorStoredBytes(one);
        // Content is compared through each solution's stored bytes: a pair is equal only when the
        // first one's bytes test true and match the second one's.
        return bytes && bytes == ZorStoredBytes(other);
    });
}

CZorPtr<IQmrtAtomicResults> QmrtKeptThroughRefusal(IQmrtAtomicResults* held, IQmrtAtomicResults* refusal)
{
    const auto data = CZorPtr<IQmrtAtomicData>::Query(held);
    // Held results that are null or are not model data are replaced by the refusal itself.
    if (!data)
        return CZorPtr<IQmrtAtomicResults>(refusal);
    CZorPtr<IZorRc> error;
    if (refusal)
        refusal->GetError(error);
    CZorPtr<IQmrtAtomicData> kept;
    data->Copy(kept);
    // A null error from the refusal leaves the copy with the held results' own error, since
    // SetError never clears one.
    kept->SetError(error.Get());
    return CZorPtr<IQmrtAtomicResults>::Query(kept);
}
