// Builder functions of the fixed and M blocks of integers and reals. A builder
// is a pointer to the block class holding the only reference; its creator fills
// it through the class's Set, then Freeze hands it over as an interface and
// empties the builder. Bool blocks are made through their classes' New.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Blocks/BlockReal.h"

#include <cstdint>

struct XZorBlockInteger {
    using Builder = CZorPtr<CZorBlockInteger>;

    // count zeros.
    static void New(Builder& b, uint64_t count);
    // The source's count and elements; null gives an empty block.
    static void Copy(Builder& b, IZorBlockInteger* source);
    // An empty builder is traced and gives null.
    static void Freeze(Builder& b, CZorPtr<IZorBlockInteger>& out);
};

// Settable integer blocks; freeze with XZorBlockInteger::Freeze and ask for IZorBlockIntegerM.
struct XZorBlockIntegerM {
    using Builder = XZorBlockInteger::Builder;

    static void New(Builder& b, uint64_t count);
};

struct XZorBlockReal {
    using Builder = CZorPtr<CZorBlockReal>;

    static void New(Builder& b, uint64_t count);
    static void Copy(Builder& b, IZorBlockReal* source);
    // An empty builder gives null.
    static void Freeze(Builder& b, CZorPtr<IZorBlockReal>& out);
    // As Freeze; out stays null unless the builder held a CZorBlockRealM.
    static void FreezeM(Builder& b, CZorPtr<IZorBlockRealM>& out);
};

struct XZorBlockRealM {
    using Builder = XZorBlockReal::Builder;

    static void New(Builder& b, uint64_t count);
    static void Copy(Builder& b, IZorBlockReal* source);
};

struct XZorBlockRealV {
    using Builder = CZorPtr<CZorBlockRealV>;

    // An empty builder gives null.
    static void Freeze(Builder& b, CZorPtr<IZorBlockRealV>& out);
};
