// The name spaces "Timestamp", "Date" and "Time" of the built-in name space.
// Each lookup hands out a new procedure; the first two pass the client's
// resolution server on to it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

// "Now" and "Date": CZorAcTimestampClassProcedure. Text "Class.Timestamp".
class CZorAcTimestampClass final : public CZorAcSystemObject<0x6f884d55c5ff0b1c, IZorAcClass> {
public:
    // Keeps server queried as IZorAcResolutionServer (null: none).
    explicit CZorAcTimestampClass(IZorBase* server);

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcTimestampClass() override = default;

    CZorPtr<IZorAcResolutionServer> server_;
};

// "Now" and "Date": CZorAcDateClassProcedure. Text "Class.Date".
class CZorAcDateClass final : public CZorAcSystemObject<0x8b0cd7a1948babf2, IZorAcClass> {
public:
    explicit CZorAcDateClass(IZorBase* server);

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcDateClass() override = default;

    CZorPtr<IZorAcResolutionServer> server_;
};

// "Interval": CZorAcTimeSpaceProcedure. Text "Class.Time".
class CZorAcTimeClass final : public CZorAcSystemObject<0xec0c73b6254f5a8c, IZorAcClass> {
public:
    CZorAcTimeClass() = default;

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcTimeClass() override = default;
};
