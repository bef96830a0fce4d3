// CZorScHandle: the one owner of a socket descriptor, which it closes when
// the last reference goes.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "platform/Net/Socket.h"

#include <cstdint>

inline constexpr ZorScSocket ZorScInvalidSocket = zor::platform::kInvalidSocket;

class CZorScHandle final : public CZorBaseImpl<CZorObject, IZorScHandle> {
public:
    static constexpr uint64_t kClassId = 0xdc4681d1132e6737;

    explicit CZorScHandle(ZorScSocket socket) noexcept : socket_(socket) {}

    ZorScSocket GetSocket() override { return socket_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorScHandle() override;

    const ZorScSocket socket_;
};
