// The return-code interfaces, apart from the classes, so that the stream
// interfaces (which every return code also implements) can name them.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

// What every fallible operation hands back; null means success.
struct IZorRc : IZorBase {
    ZOR_INTERFACE(IZorRc, IZorBase, 0x446d9429)

    // The error id of the innermost code of the chain.
    virtual uint64_t GetErrorId() = 0;
    // The text of the whole chain, innermost site first.
    virtual void ToText(CZorPtr<IZorString>& out) = 0;
};

// The fields of the code that detected a failure; a stack entry does not
// answer it, so a caller can tell a first-hand code from a passed-on one.
struct IZorRcEx : IZorBase {
    ZOR_INTERFACE(IZorRcEx, IZorBase, 0x95e93521c04e2997)

    virtual uint64_t GetSiteId() = 0;
    virtual uint64_t GetErrorId() = 0;
    virtual uint64_t GetExtCode() = 0;
    // Null when there is no note.
    virtual void GetNote(CZorPtr<IZorString>& out) = 0;
};
