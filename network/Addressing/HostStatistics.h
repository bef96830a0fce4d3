// CZorScHostStatisticalAddress: chooses the (local, remote) address pair for
// reaching a host. Each pair keeps an exponentially smoothed count and
// duration of past connections, and pairs are drawn at random in proportion
// to their score, so that unmeasured pairs are tried first and measured ones
// in proportion to their speed. Safe to share between threads.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/Values/Random/RandomSource.h"
#include "network/Addressing/IPv4.h"

#include <cstdint>

struct IZorScHostStatisticalAddress : IZorBase {
    ZOR_INTERFACE(IZorScHostStatisticalAddress, IZorBase, 0xc74b9792f2a70e0f)

    // A pair for every local address (this one, or without it those of the
    // machine's host name) and every address of the host at that port.
    [[nodiscard]] virtual CZorPtr<IZorRc> AddHost(IZorScAddress* local, const char16_t* host, uint16_t port) = 0;
    // Nothing when the pair is known already.
    virtual void AddPair(IZorScAddress* local, IZorScAddress* remote) = 0;
    // Folds one connection's duration into the pair's record, adding the pair
    // when it is new.
    virtual void AddSample(IZorScAddress* local, IZorScAddress* remote, int64_t microseconds) = 0;
    // Draws a pair; ZorScErrConnectionReset, extended code 0, without any.
    [[nodiscard]] virtual CZorPtr<IZorRc> Choose(CZorPtr<IZorScAddress>& local, CZorPtr<IZorScAddress>& remote) = 0;
};

struct IZorScHsaRecord : IZorBase {
    ZOR_INTERFACE(IZorScHsaRecord, IZorBase, 0x588e33f21b0d3993)

    virtual void AddSample(const int64_t* microseconds) = 0;
    // Connections per second of smoothed duration; 10,000,000 until measured.
    virtual double GetScore() = 0;
    // Either out may be null.
    virtual void GetAddresses(CZorPtr<IZorScAddress>* local, CZorPtr<IZorScAddress>* remote) = 0;
};

class CZorScHsaRecord final : public CZorBaseImpl<CZorObject, IZorScHsaRecord> {
public:
    static constexpr uint64_t kClassId = 0x2b8c3c45399b29a1;

    static constexpr double kUnmeasuredScore = 10000000.0;

    // weight w: each sample keeps w / (w + 1) of the history.
    CZorScHsaRecord(IZorScAddress* local, IZorScAddress* remote, double weight);

    void AddSample(const int64_t* microseconds) override;
    double GetScore() override;
    void GetAddresses(CZorPtr<IZorScAddress>* local, CZorPtr<IZorScAddress>* remote) override;
    uint64_t GetClassId() override { return kClassId; }
    // By score: the greater score orders after.
    int64_t Compare(IZorClassId* other) override;
    // The class id plus the score's bit pattern.
    uint64_t Hash() override;

private:
    ~CZorScHsaRecord() override = default;

    const CZorPtr<IZorScAddress> local_;
    const CZorPtr<IZorScAddress> remote_;
    const double weight_;
    double count_ = 0;
    double seconds_ = 0;
};

class CZorScHostStatisticalAddress final : public CZorBaseImpl<CZorObject, IZorScHostStatisticalAddress> {
public:
    static constexpr uint64_t kClassId = 0xca23d594b545ab24;

    // The mutex's creation failure goes to rc; the object exists either way.
    CZorScHostStatisticalAddress(CZorPtr<IZorRc>& rc, double weight);

    [[nodiscard]] CZorPtr<IZorRc> AddHost(IZorScAddress* local, const char16_t* host, uint16_t port) override;
    void AddPair(IZorScAddress* local, IZorScAddress* remote) override;
    void AddSample(IZorScAddress* local, IZorScAddress* remote, int64_t microseconds) override;
    [[nodiscard]] CZorPtr<IZorRc> Choose(CZorPtr<IZorScAddress>& local, CZorPtr<IZorScAddress>& remote) override;
    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetRecordCount();

private:
    ~CZorScHostStatisticalAddress() override = default;

    // The pair's record, made when missing; the lock is held.
    CZorPtr<IZorScHsaRecord> RecordOf(IZorScAddress* local, IZorScAddress* remote);

    CZorPtr<IZorMutex> lock_;
    CZorPtr<IZorObjectMapV> records_;
    ZorRandomSource random_;
    const double weight_;
};
