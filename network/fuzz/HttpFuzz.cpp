// Bytes as what a server sends back, read by the HTTP client through an
// in-memory stream: two GET replies (head and whole body), then the reply
// head of a chunked POST, all from one connection. The first byte sets how
// many bytes each receive hands over (0: as many as asked), so that lines
// and chunks arrive split anywhere.
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "network/HTTP/HttpClient.h"
#include "network/Stream/BlockingStream.h"
#include "testing/Strings.h"
#include "testing/FuzzTraceSink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

// A connection whose peer sends the given bytes and then closes: reads past
// them fail as a reset connection does; writes all succeed.
class CReplyStream final : public CZorBaseImpl<CZorObject, IZorScBlockingStream> {
public:
    static constexpr uint64_t kClassId = 0x6f3c2b8e51d0a947;

    CReplyStream(const uint8_t* data, size_t size, uint64_t step) : data_(data), left_(size), step_(step) {}

    uint64_t GetClassId() override { return kClassId; }
    bool IsSet() override { return false; }
    void Set() override {}

    CZorPtr<IZorRc> Read(void* destination, uint64_t maximum, uint64_t, uint64_t& count) override
    {
        count = 0;
        if (left_ == 0)
            return ZorRcNew(ZOR_SITE("HttpFuzz.cpp:Closed"), ZorScErrConnectionReset, 0);
        count = std::min<uint64_t>({maximum, left_, step_ == 0 ? left_ : step_});
        std::memcpy(destination, data_, static_cast<size_t>(count));
        data_ += count;
        left_ -= count;
        return nullptr;
    }
    CZorPtr<IZorRc> Write(const void*, uint64_t) override { return nullptr; }

private:
    ~CReplyStream() override = default;

    const uint8_t* data_;
    uint64_t left_;
    const uint64_t step_;
};

// Enough for every reply a fuzz input can frame; a body "without limit"
// ends with the bytes.
constexpr uint64_t kMostBodyBytes = 1 << 20;

void ReadBody(IZorNetStreamI& body)
{
    static unsigned char step[XZorNetHttpClient::kBodyStep];
    for (uint64_t total = 0; total < kMostBodyBytes;) {
        uint64_t count = 0;
        if (body.Read(step, sizeof step, count) || count < sizeof step)
            return;
        total += count;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto stream = ZorNew<CReplyStream>(data + 1, size - 1, data[0]);
    const auto connection =
        ZorNew<CZorNetHttpClientConnection>(static_cast<IZorScBlockingStream*>(stream.Get()), XZorString::Of(u"example.test").Get());
    for (int reply = 0; reply < 2; ++reply) {
        CZorPtr<IZorNetStreamI> body;
        if (connection->Get(u"/data", body))
            return 0;
        ReadBody(*body);
    }
    CZorPtr<IZorNetStreamO> chunks;
    if (connection->BeginChunkedPost(u"/post", chunks))
        return 0;
    (void)chunks->Write("abc", 3);
    (void)connection->EndPost();
    return 0;
}
