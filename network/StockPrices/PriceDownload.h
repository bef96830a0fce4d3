// Daily prices and volumes of a stock from the historical-quotes service:
// one GET of the whole history as CSV per attempt, parsed with the CSV
// database's buffer select, stored as two tables in the download cache
// ("Yahoo/Price/" with the open at 09:30 and the close at 16:00, both
// adjusted, and "Yahoo/Volume/" at 16:00). Up to five attempts.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "network/Interface/IPv4Interface.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint64_t QmyhErrUnknownSymbol = 0x44f072f109749426;

inline constexpr char16_t QmyhPriceSubFolder[] = u"Yahoo/Price/";
inline constexpr char16_t QmyhVolumeSubFolder[] = u"Yahoo/Volume/";

// 36,525 days: a hundred years of history.
inline constexpr int64_t QmyhHistorySpan = 3'155'760'000'000'000;

// Made afresh for each attempt.
struct QmyhDownloadContext {
    CZorPtr<IZorScInterface> sockets;
    int64_t span = QmyhHistorySpan;
};

// The request path for the days from now − (span + a year) to now, both
// taken as calendar dates with the zone "EST"'s offset at now.
std::u16string QmyhRequestPath(std::u16string_view symbol, int64_t now, int64_t span);

// A symbol the service does not know costs three attempts; other failures
// up to five, with pauses between (the download timing).
[[nodiscard]] CZorPtr<IZorRc> QmyhDownloadWithRetries(IZorString* symbol);
// One attempt: request, parse, store the price table, then the volume table.
[[nodiscard]] CZorPtr<IZorRc> QmyhDownloadAndStore(const QmyhDownloadContext& context, IZorString* symbol);
[[nodiscard]] CZorPtr<IZorRc> QmyhDownloadPrices(const QmyhDownloadContext& context, IZorString* symbol,
                                                 CZorPtr<IZorBuffer>& out);
// Rows of 7 columns (date, open, -, -, close, volume, adjusted close); the
// reply must hold more readable rows than unreadable ones.
[[nodiscard]] CZorPtr<IZorRc> QmyhParsePrices(const QmyhDownloadContext& context, IZorBuffer* reply,
                                              CZorPtr<IZorArray>& priceRows, CZorPtr<IZorArray>& volumeRows);
