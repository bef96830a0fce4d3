// CZorAcStdSourceCursor: walks the items a standard source collection held
// when the cursor was made.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"

#include <cstdint>

class CZorAcStdSourceCursor final : public CZorBaseImpl<CZorObject, IZorAcSourceCursor> {
public:
    static constexpr uint64_t kClassId = 0x3e9598f6238c9b54;

    // One item per element of texts; objects gives each item's source. No
    // texts array is traced and walks no item.
    CZorAcStdSourceCursor(IZorArray* objects, IZorArray* texts);

    uint64_t GetClassId() override { return kClassId; }

    // Always succeeds. An element of texts that is no string gives a null
    // text; objects shorter than texts gives null sources (traced by the array).
    [[nodiscard]] CZorPtr<IZorRc> Next(bool& more, CZorPtr<IZorBase>& source, CZorPtr<IZorString>& text) override;

    // Back to the first item.
    void Reset() noexcept { position_ = 0; }

    // The cursor behind any of its interfaces; null for another object.
    static CZorAcStdSourceCursor* Of(IZorBase* object) noexcept;

private:
    ~CZorAcStdSourceCursor() override = default;

    CZorPtr<IZorArray> objects_;
    CZorPtr<IZorArray> texts_;
    uint64_t position_ = 0;
};
