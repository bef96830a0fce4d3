// Collects every trace line written while it lives, from any thread, in
// place of the trace log.
#pragma once

#include "core/common/Object/Tracer.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ZorTraceCapture final : public IZorTraceSink {
public:
    ZorTraceCapture() noexcept;
    ~ZorTraceCapture();
    ZorTraceCapture(const ZorTraceCapture&) = delete;
    ZorTraceCapture& operator=(const ZorTraceCapture&) = delete;

    void WriteTraceLine(std::u16string_view message) override;
    size_t Count() const;
    std::vector<std::u16string> Lines() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> lines_;
    IZorTraceSink* previous_;
};
