// The property bag as its readers see it: values of six kinds under 64-bit
// property ids. A reader asks only for the ids it knows and takes its own
// default when one is not found; a property written with its default value
// is found and yields that default.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;
struct IZorBlockInteger;

struct IZorCompatibleParams : IZorBase {
    ZOR_INTERFACE(IZorCompatibleParams, IZorBase, 0xac324e0a58611a20)

    // Each getter answers whether the key is present and, when value is
    // given, writes the stored value, or the kind's default (false, 0, 0.0,
    // null) for a missing key or a value of another kind. They never fail.
    virtual bool GetBool(uint64_t key, bool* value) = 0;
    virtual bool GetInteger(uint64_t key, int64_t* value) = 0;
    virtual bool GetUnsigned(uint64_t key, uint64_t* value) = 0;
    virtual bool GetReal(uint64_t key, double* value) = 0;
    virtual bool GetString(uint64_t key, CZorPtr<IZorString>* value) = 0;
    virtual bool GetObject(uint64_t key, CZorPtr<IZorBase>* value) = 0;
    // The keys of each kind in the bag's iteration order; an out reference
    // left null by the caller is skipped, a kind without entries gives an
    // empty block.
    virtual void GetKeys(CZorPtr<IZorBlockInteger>* bools, CZorPtr<IZorBlockInteger>* integers,
                         CZorPtr<IZorBlockInteger>* unsignedIntegers, CZorPtr<IZorBlockInteger>* reals,
                         CZorPtr<IZorBlockInteger>* strings, CZorPtr<IZorBlockInteger>* objects) = 0;
};
