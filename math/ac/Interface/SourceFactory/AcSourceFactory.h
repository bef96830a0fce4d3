// Source collections: what the compiler compiles, a name and an ordered list
// of items, each a source object (used only to locate errors) and its UTF-16
// text, read in order through a cursor.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorAcSourceCursor : IZorBase {
    ZOR_INTERFACE(IZorAcSourceCursor, IZorBase, 0x84d1bfacb69c41e)

    // more is false after the last item, and source and text are emptied
    // then; text is null for an item without a text.
    [[nodiscard]] virtual CZorPtr<IZorRc> Next(bool& more, CZorPtr<IZorBase>& source, CZorPtr<IZorString>& text) = 0;
};

struct IZorAcSourceFactory : IZorBase {
    ZOR_INTERFACE(IZorAcSourceFactory, IZorBase, 0x5d653e0554571aab)

    // A new cursor at the first item.
    virtual void GetCursor(CZorPtr<IZorAcSourceCursor>& out) = 0;
};

// The word folded into the fingerprint for an item without text, so such an
// item differs from one with the empty text.
inline constexpr uint64_t kZorAcNoTextFingerprintWord = 0x7f5a07edf5b366e5;

struct IZorAcStdSourceFactory : IZorAcSourceFactory {
    ZOR_INTERFACE(IZorAcStdSourceFactory, IZorAcSourceFactory, 0x3a2ffc8d3520a1f0)

    virtual void GetName(CZorPtr<IZorString>& out) = 0;
    // Eight words of XZorCrc over every item's text with its terminating
    // zero (the fixed word for an item without text), then the name's, when
    // there is one. Source objects do not count. Defined here once, over
    // GetCursor and GetName, for every implementation; out is emptied first
    // and filled only on success, a failing cursor's code is returned.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetFingerprint(CZorPtr<IZorBlockInteger>& out);
    virtual void Add(IZorBase* source, IZorString* text) = 0;
};
