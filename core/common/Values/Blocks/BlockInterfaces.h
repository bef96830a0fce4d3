// Blocks: sequences of plain integers, doubles or bools. The fixed interface
// reads, M also sets elements, V also changes the count. Index errors are
// traced and answered with 0, 0.0 or false.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

// Read-only view of integer elements. Each interface below extends the one before it, so a V
// pointer serves wherever M or the fixed interface is asked for.
struct IZorBlockInteger : IZorBase {
    ZOR_INTERFACE(IZorBlockInteger, IZorBase, 0x21a1cf1b)

    virtual uint64_t GetCount() = 0;
    virtual int64_t Get(uint64_t index) = 0;
};

struct IZorBlockIntegerM : IZorBlockInteger {
    ZOR_INTERFACE(IZorBlockIntegerM, IZorBlockInteger, 0x90dfbc7e)

    virtual void Set(uint64_t index, int64_t value) = 0;
};

// Adds Resize on top of Set; among these interfaces only the V ones change their count after
// creation.
struct IZorBlockIntegerV : IZorBlockIntegerM {
    ZOR_INTERFACE(IZorBlockIntegerV, IZorBlockIntegerM, 0x55aed414)

    virtual void Resize(uint64_t count) = 0;
};

// The same three levels as integers, with double elements.
struct IZorBlockReal : IZorBase {
    ZOR_INTERFACE(IZorBlockReal, IZorBase, 0xc9544cf2)

    virtual uint64_t GetCount() = 0;
    virtual double Get(uint64_t index) = 0;
};

struct IZorBlockRealM : IZorBlockReal {
    ZOR_INTERFACE(IZorBlockRealM, IZorBlockReal, 0xfb8eac53)

    virtual void Set(uint64_t index, double value) = 0;
};

struct IZorBlockRealV : IZorBlockRealM {
    ZOR_INTERFACE(IZorBlockRealV, IZorBlockRealM, 0x445969c1)

    virtual void Resize(uint64_t count) = 0;
};

// The same three levels again, with bool elements.
struct IZorBlockBool : IZorBase {
    ZOR_INTERFACE(IZorBlockBool, IZorBase, 0xfcf51167)

    virtual uint64_t GetCount() = 0;
    virtual bool Get(uint64_t index) = 0;
};

struct IZorBlockBoolM : IZorBlockBool {
    ZOR_INTERFACE(IZorBlockBoolM, IZorBlockBool, 0xa1b439fe)

    virtual void Set(uint64_t index, bool value) = 0;
};

struct IZorBlockBoolV : IZorBlockBoolM {
    ZOR_INTERFACE(IZorBlockBoolV, IZorBlockBoolM, 0xce7630fe)

    virtual void Resize(uint64_t count) = 0;
};
