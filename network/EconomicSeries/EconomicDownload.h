// Economic series from the observations interface of the economic-data
// service: one GET per attempt, a scan of the XML reply into (date, value)
// rows, and the rows stored as the series' table in the download cache
// (sub-folder "EconomicData/"). Up to five attempts.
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

inline constexpr uint64_t QmfeErrUnknownSeries = 0x60a8ac6bebb82cb4;
inline constexpr uint64_t QmfeErrNotInArchival = 0x74346a3beda4fb80;
inline constexpr uint64_t QmfeErrCommunications = 0xbbece113c373e564;

inline constexpr char16_t QmfeSubFolder[] = u"EconomicData/";

// Made afresh for each attempt.
struct QmfeDownloadContext {
    CZorPtr<IZorScInterface> sockets;
    bool archival = false;
};

// "/fred/series/observations?series_id=" + id + "&api_key=" + key, with the
// whole real-time span asked for an archival series.
std::u16string QmfeRequestPath(std::u16string_view seriesId, bool archival, std::u16string_view apiKey);

// Runs attempts until one succeeds, the service names the series unknown,
// or five have failed; waits between attempts (the download timing). After
// the fifth, a connection or socket failure becomes QmfeErrCommunications
// naming the series.
[[nodiscard]] CZorPtr<IZorRc> QmfeDownloadWithRetries(IZorString* seriesId, bool archival, std::u16string_view table);
// One attempt: request, scan, store (replacing the table).
[[nodiscard]] CZorPtr<IZorRc> QmfeDownloadAndStore(const QmfeDownloadContext& context, IZorString* seriesId,
                                                   std::u16string_view table);
[[nodiscard]] CZorPtr<IZorRc> QmfeDownloadObservations(const QmfeDownloadContext& context, IZorString* seriesId,
                                                       CZorPtr<IZorBuffer>& out);
// The reply's observations as rows (date text in the zone "EST", value text);
// a bare date stands for 18:00, "." values are left out. A reply that is no
// observations document fails with ZorErrBadData and stores nothing.
[[nodiscard]] CZorPtr<IZorRc> QmfeParseObservations(const QmfeDownloadContext& context, IZorBuffer* reply,
                                                    IZorString* seriesId, CZorPtr<IZorArray>& rows);
