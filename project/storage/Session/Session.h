// The session of a CSV database: the folder its tables live in and the few
// settings every statement, transaction and result set made from it shares.
// Immutable once made, so any number of threads may use one.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/String.h"

#include <cstdint>
#include <string_view>

// Roles of the three components of a date cell.
inline constexpr int32_t ZorDbCsvRoleUnknown = 0;
inline constexpr int32_t ZorDbCsvRoleYear = 1;
inline constexpr int32_t ZorDbCsvRoleMonth = 2;
inline constexpr int32_t ZorDbCsvRoleDay = 4;

// Date order codes.
inline constexpr int32_t ZorDbCsvDateOrderDetect = 0;
inline constexpr int32_t ZorDbCsvDateOrderYmd = 1;
inline constexpr int32_t ZorDbCsvDateOrderMdy = 2;
inline constexpr int32_t ZorDbCsvDateOrderDmy = 3;

struct ZorDbCsvSessionParams {
    // Zone of date cells written without an offset; null reads them as UTC.
    CZorPtr<IZorTimeZone> timeZone;
    // Reading compares and writing emits its low byte.
    uint16_t separator = u',';
    // 1: the first line of every table is a header line.
    uint8_t headerRow = 0;
    // One of the date order codes; any other is traced and taken as detect.
    int32_t dateOrder = ZorDbCsvDateOrderDetect;
};

struct IZorDbCsvSession : IZorBase {
    ZOR_INTERFACE(IZorDbCsvSession, IZorBase, 0x738a5c70dc47f8d9)

    // The folder exactly as given at opening.
    virtual void GetFolder(CZorPtr<IZorString>& out) = 0;
    virtual uint16_t GetSeparator() = 0;
    virtual bool HasHeaderRow() = 0;
    // Writes the three component roles; nothing for a null pointer.
    virtual void GetDateOrder(int32_t* roles) = 0;
    // Null when the session has no zone.
    virtual void GetTimeZone(CZorPtr<IZorTimeZone>& out) = 0;
};

class CZorDbCsvSession final : public CZorBaseImpl<CZorObject, IZorDbCsvSession> {
public:
    static constexpr uint64_t kClassId = 0xcd6b5e6fee4f7d0a;

    CZorDbCsvSession(const ZorDbCsvSessionParams& params, std::u16string_view folder);

    uint64_t GetClassId() override { return kClassId; }

    void GetFolder(CZorPtr<IZorString>& out) override { out = folder_; }
    uint16_t GetSeparator() override { return separator_; }
    bool HasHeaderRow() override { return headerRow_ != 0; }
    void GetDateOrder(int32_t* roles) override;
    void GetTimeZone(CZorPtr<IZorTimeZone>& out) override { out = timeZone_; }

    // The three roles a date order code stands for; an unknown code is traced
    // and gives three unknown roles, as detection does.
    static void RolesOfDateOrder(int32_t dateOrder, int32_t* roles) noexcept;

private:
    ~CZorDbCsvSession() override = default;

    CZorPtr<IZorString> folder_;
    CZorPtr<IZorTimeZone> timeZone_;
    uint16_t separator_;
    int32_t roles_[3];
    uint8_t headerRow_;
};
