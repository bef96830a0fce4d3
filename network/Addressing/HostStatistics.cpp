/*
 * Keeps, for each (local, remote) address pair, a record of exponentially smoothed connection
 * counts and durations, and draws pairs at random in proportion to their score.
 * CZorScHostStatisticalAddress stores the records in an object map keyed by a two-element array of
 * the addresses, under lock_. AddHost and AddPair create records, AddSample folds a duration into
 * a pair's record and creates it if absent, and Choose snapshots and sorts the records before
 * drawing one. A record scores count over seconds, or kUnmeasuredScore while either is zero, so
 * unsampled pairs outweigh measured ones in the draw.
 */
#include "network/Addressing/HostStatistics.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Times/TimeValue.h"

#include <bit>
#include <utility>

CZorScHsaRecord::CZorScHsaRecord(IZorScAddress* local, IZorScAddress* remote, double weight)
    : local_(local), remote_(remote), weight_(weight)
{
}

void CZorScHsaRecord::AddSample(const int64_t* microseconds)
{
    if (!microseconds) {
        ZOR_TRACE();
        return;
    }
    // With weight 3, keep is 0.75. Samples of 2 s then 1 s give count 1 then 1.75 and seconds 2
    // then 2.5, so the score is 0.7.
    const double keep = weight_ / (weight_ + 1);
    count_ = keep * count_ + 1;
    seconds_ = keep * seconds_ + static_cast<double>(*microseconds) / ZorMicrosecondsPerSecond;
}

double CZorScHsaRecord::GetScore()
{
    // A first sample of 0 microseconds makes count 1 but leaves seconds 0, so the record still
    // scores as unmeasured.
    if (count_ == 0 || seconds_ == 0)
        return kUnmeasuredScore;
    return count_ / seconds_;
}

void CZorScHsaRecord::GetAddresses(CZorPtr<IZorScAddress>* local, CZorPtr<IZorScAddress>* remote)
{
    if (local)
        *local = local_;
    if (remote)
        *remote = remote_;
}

int64_t CZorScHsaRecord::Compare(IZorClassId* other)
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    // Objects of other classes are ordered by class id.
    if (!id || id->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const double mine = GetScore();
    // The cast holds because the class id matched.
    const double theirs = static_cast<CZorScHsaRecord*>(CZorObject::FromClassId(id.Get()))->GetScore();
    // A NaN score compares as equal to anything.
    return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

// Equal scores hash alike, which keeps Hash in step with Compare.
uint64_t CZorScHsaRecord::Hash() { return kClassId + std::bit_cast<uint64_t>(GetScore()); }

CZorScHostStatisticalAddress::CZorScHostStatisticalAddress(CZorPtr<IZorRc>& rc, double weight) : weight_(weight)
{
    // rc is cleared first, so it stays null on success.
    rc.Reset();
    XZorObjectMap::Builder map;
    XZorObjectMapV::New(map);
    // The map is made before the mutex, so records_ exists even when the mutex fails.
    XZorObjectMapV::Freeze(map, records_);
    XZorRandWin::AddEntropy(random_);
    if (CZorPtr<IZorRc> failed = ZorWinCreateMutex(lock_)) {
        ZOR_TRACE();
        rc = std::move(failed);
    }
}

CZorPtr<IZorRc> CZorScHostStatisticalAddress::AddHost(IZorScAddress* local, const char16_t* host, uint16_t port)
{
    CZorPtr<IZorArray> locals;
    if (local) {
        XZorArray::Builder list;
        XZorArray::NewSized(list, 1);
        list->Set(0, local);
        XZorArray::Freeze(list, locals);
    } else if (CZorPtr<IZorRc> rc = XZorScIPv4EnumHostAddresses::FromLocalHost(0, locals)) {
        return rc;
    }
    // Covers an enumeration that reports no error but gives no array.
    if (!locals)
        return ZorRcNew(ZOR_SITE("HostStatistics.cpp:AddHost:NoLocal"), ZorScErrConnectionReset, 0);

    CZorPtr<IZorArray> remotes;
    if (CZorPtr<IZorRc> rc = XZorScIPv4EnumHostAddresses::FromText(host, port, remotes))
        return rc;
    if (!remotes)
        return ZorRcNew(ZOR_SITE("HostStatistics.cpp:AddHost:NoRemote"), ZorScErrConnectionReset, 0);

    // Every local is paired with every remote: 2 locals and 3 remotes give 6 pairs, and pairs
    // already known are left unchanged.
    for (uint64_t i = 0; i < locals->GetCount(); ++i) {
        const auto from = ZorArrayGetAs<IZorScAddress>(locals.Get(), i);
        for (uint64_t j = 0; j < remotes->GetCount(); ++j)
            AddPair(from.Get(), ZorArrayGetAs<IZorScAddress>(remotes.Get(), j).Get());
    }
    return nullptr;
}

CZorPtr<IZorScHsaRecord> CZorScHostStatisticalAddress::RecordOf(IZorScAddress* local, IZorScAddress* remote)
{
    // A new (local, remote) array is built as the map key on each call.
    XZorArray::Builder pair;
    XZorArray::NewSized(pair, 2);
    pair->Set(0, local);
    pair->Set(1, remote);
    CZorPtr<IZorArray> key;
    XZorArray::Freeze(pair, key);

    CZorPtr<IZorBase> found;
    records_->Get(found, key.Get(), nullptr);
    if (auto record = CZorPtr<IZorScHsaRecord>::Query(found))
        return record;
    // A new record takes the object's weight_.
    const CZorPtr<IZorScHsaRecord> record = ZorNew<CZorScHsaRecord>(local, remote, weight_);
    records_->Set(key.Get(), record.Get());
    return record;
}

void CZorScHostStatisticalAddress::AddPair(IZorScAddress* local, IZorScAddress* remote)
{
    if (!local || !remote) {
        ZOR_TRACE();
        return;
    }
    ZorSyncGuard guard;
    // The lock is held from lookup to insert, so two threads cannot both create the same pair.
    XZorSync::Enter(lock_, guard);
    // Only the record's creation is wanted here, not the record.
    (void)RecordOf(local, remote);
}

void CZorScHostStatisticalAddress::AddSample(IZorScAddress* local, IZorScAddress* remote, int64_t microseconds)
{
    if (!local || !remote) {
        ZOR_TRACE();
        return;
    }
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    // The lock also covers the record's update, since the record itself has no lock.
    RecordOf(local, remote)->AddSample(&microseconds);
}

CZorPtr<IZorRc> CZorScHostStatisticalAddress::Choose(CZorPtr<IZorScAddress>& local, CZorPtr<IZorScAddress>& remote)
{
    // The outs are cleared first, so a failure leaves them empty.
    local.Reset();
    remote.Reset();
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);

    XZorArray::Builder list;
    // The records are copied into a mutable array while the lock is held, so they can be sorted.
    XZorArrayM::NewSized(list, records_->GetCount());
    CZorPtr<IZorObjectMapCursor> cursor;
    records_->NewCursor(cursor);
    for (uint64_t k = 0; cursor->Next(); ++k) {
        CZorPtr<IZorBase> record;
        cursor->GetValue(record);
        list->Set(k, record.Get());
    }
    CZorPtr<IZorArrayM> records;
    XZorArray::FreezeM(list, records);
    const uint64_t count = records ? records->GetCount() : 0;
    if (count == 0)
        return ZorRcNew(ZOR_SITE("HostStatistics.cpp:Choose:Empty"), ZorScErrConnectionReset, 0);
    // Greatest score first, so that the likeliest pairs are met first.
    XZorSorting_Quick::SortArray({nullptr, true}, records.Get());

    double sum = 0;
    for (uint64_t k = 0; k < count; ++k)
        sum += ZorArrayGetAs<IZorScHsaRecord>(records.Get(), k)->GetScore();
    // u is taken into [0, 1), with 1 folded to 0. With scores 4 and 1 (sum 5), u = 0.5 gives
    // threshold 2.5 and picks the first record at running 4. u = 0.9 gives 4.5 and picks the
    // second, at running 5.
    double u = random_.NextUniform();
    if (u >= 1)
        u = 0;
    const double threshold = u * sum;

    CZorPtr<IZorScHsaRecord> chosen;
    double running = 0;
    for (uint64_t k = 0; k < count && !chosen; ++k) {
        auto record = ZorArrayGetAs<IZorScHsaRecord>(records.Get(), k);
        running += record->GetScore();
        if (running >= threshold)
            chosen = std::move(record);
    }
    if (!chosen) {
        // Scores that are not numbers never reach the threshold.
        ZOR_TRACE();
        // The fallback is the first record after sorting.
        chosen = ZorArrayGetAs<IZorScHsaRecord>(records.Get(), 0);
    }
    chosen->GetAddresses(&local, &remote);
    return nullptr;
}

uint64_t CZorScHostStatisticalAddress::GetRecordCount()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    // The count is read under the lock.
    return records_->GetCount();
}
