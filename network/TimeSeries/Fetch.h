// One GET of a download: connects to a service host (directly or through
// the proxy setting), fetches the whole body and releases the connection,
// all within the attempt limit of the download timing.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "network/Interface/IPv4Interface.h"

#include <cstdint>

// The extended code of an attempt stopped at its limit: timed out.
inline constexpr uint64_t QmxxAttemptTimedOut = 10060;

// host: "name" or "name:port". The reply's status is not examined. An
// attempt that passes its limit fails with ZorScErrConnectionReset,
// extended code QmxxAttemptTimedOut. The path (which may carry a service
// key) never reaches a trace or a note.
[[nodiscard]] CZorPtr<IZorRc> QmxxFetchBody(IZorScInterface* sockets, const char16_t* host, const char16_t* path,
                                            CZorPtr<IZorBuffer>& out);
