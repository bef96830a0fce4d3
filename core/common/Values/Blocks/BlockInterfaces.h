// Blocks: sequences of plain integers, doubles or bools. The fixed interface
// reads, M also sets elements, V also changes the count. Index errors are
// traced and answered with 0, 0.0 or false.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorBlockInteger : IZorBase {
    static constexpr uint64_t kIid = 0x21a1cf1b;
    using Extends = IZorBase;
    virtual uint64_t GetCount() = 0;
    virtual int64_t Get(uint64_t index) = 0;

protected:
    ~IZorBlockInteger() = default;
};

struct IZorBlockIntegerM : IZorBlockInteger {
    static constexpr uint64_t kIid = 0x90dfbc7e;
    using Extends = IZorBlockInteger;
    virtual void Set(uint64_t index, int64_t value) = 0;

protected:
    ~IZorBlockIntegerM() = default;
};

struct IZorBlockIntegerV : IZorBlockIntegerM {
    static constexpr uint64_t kIid = 0x55aed414;
    using Extends = IZorBlockIntegerM;
    virtual void Resize(uint64_t count) = 0;

protected:
    ~IZorBlockIntegerV() = default;
};

struct IZorBlockReal : IZorBase {
    static constexpr uint64_t kIid = 0xc9544cf2;
    using Extends = IZorBase;
    virtual uint64_t GetCount() = 0;
    virtual double Get(uint64_t index) = 0;

protected:
    ~IZorBlockReal() = default;
};

struct IZorBlockRealM : IZorBlockReal {
    static constexpr uint64_t kIid = 0xfb8eac53;
    using Extends = IZorBlockReal;
    virtual void Set(uint64_t index, double value) = 0;

protected:
    ~IZorBlockRealM() = default;
};

struct IZorBlockRealV : IZorBlockRealM {
    static constexpr uint64_t kIid = 0x445969c1;
    using Extends = IZorBlockRealM;
    virtual void Resize(uint64_t count) = 0;

protected:
    ~IZorBlockRealV() = default;
};

struct IZorBlockBool : IZorBase {
    static constexpr uint64_t kIid = 0xfcf51167;
    using Extends = IZorBase;
    virtual uint64_t GetCount() = 0;
    virtual bool Get(uint64_t index) = 0;

protected:
    ~IZorBlockBool() = default;
};

struct IZorBlockBoolM : IZorBlockBool {
    static constexpr uint64_t kIid = 0xa1b439fe;
    using Extends = IZorBlockBool;
    virtual void Set(uint64_t index, bool value) = 0;

protected:
    ~IZorBlockBoolM() = default;
};

struct IZorBlockBoolV : IZorBlockBoolM {
    static constexpr uint64_t kIid = 0xce7630fe;
    using Extends = IZorBlockBoolM;
    virtual void Resize(uint64_t count) = 0;

protected:
    ~IZorBlockBoolV() = default;
};
