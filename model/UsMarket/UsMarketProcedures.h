// UsMarket.EconomicData (also FederalReserveEconomicData) and
// UsMarket.Yahoo.HistoricalPrices / HistoricalVolumes: series objects over
// a new download driver and the call's own arguments. Nothing is evaluated
// or downloaded at the call; the driver fetches when the series is read.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Resolution/SessionObject.h"
#include "model/Resolution/StructuredObject.h"

#include <cstdint>

// Symbol (or unlabelled): a string formula; Required and Archival: bool
// formulas, tested here and read by the driver.
class CQmcxProcedureUsmFred final : public CQmcxSessionObject<0x80aa97ad921142b7, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureUsmFred(IQmcxSession* session) : CQmcxSessionObject(session) {}

    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureUsmFred() override = default;
};

// HistoricalPrices and HistoricalVolumes, made anew at every lookup.
class CQmcxYahooClass final : public CQmcxSessionObject<0x6b44f993a1521b38, IZorAcClass> {
public:
    explicit CQmcxYahooClass(IQmcxSession* session) : CQmcxSessionObject(session) {}

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.YahooClass".
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CQmcxYahooClass() override = default;
};

inline constexpr int32_t kQmcxYahooPrices = 0;
inline constexpr int32_t kQmcxYahooVolumes = 1;

// Symbol (or unlabelled): a string formula.
class CQmcxYahooProcedures final : public CQmcxStructuredObject<0x245a1d5c2b9c7952, IZorAcProcedurePointer> {
public:
    CQmcxYahooProcedures(IQmcxSession* session, int32_t kind) : session_(session), kind_(kind) {}

    uint64_t Hash() override { return kClassId + static_cast<uint64_t>(kind_); }
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

protected:
    // This kind minus the other's.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxYahooProcedures() override = default;

    const CZorPtr<IQmcxSession> session_;
    const int32_t kind_;
};
