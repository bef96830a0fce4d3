// The fixed-length arrays: CZorArray (read-only once handed over) and
// CZorArrayM (also settable through IZorArrayM). Object, count and element
// references share one block with no spare capacity; the XZorArray builder
// functions replace the block when the length changes.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Serialization/Stream.h"

#include <cstddef>
#include <cstdint>

class CZorArray : public CZorBaseImpl<CZorObject, IZorArrayM, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x75ce196eb50b726e;

    // Answers IZorArray but not IZorArrayM: only the holder of the class (its
    // builder) may change the elements.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetCount() override { return count_; }
    void Get(CZorPtr<IZorBase>& out, uint64_t index) override;
    // Past the end: traced, nothing changes (the length is fixed).
    void Set(uint64_t index, IZorBase* element) override;
    void Move(uint64_t from, uint64_t to) override;
    void Swap(uint64_t i, uint64_t j) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the array out as IZorArray.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // A new array of this object's class with `count` slots, holding this
    // array's first elements (their references move along, nothing is added
    // or released); this array is left empty. The builder's way to resize.
    CZorPtr<CZorArray> Reallocate(uint64_t count);

    // New arrays of count null elements.
    static CZorPtr<CZorArray> NewPlain(uint64_t count);

    struct Slots {
        uint64_t count;
    };
    static void* operator new(std::size_t size, Slots slots);
    static void operator delete(void* block, Slots) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    explicit CZorArray(uint64_t count) noexcept;
    // Releases the elements from the last to the first.
    ~CZorArray() override;

    // An empty array of this object's class.
    virtual CZorPtr<CZorArray> NewSameClass(uint64_t count) const { return NewPlain(count); }

    // The element references live right behind the object.
    IZorBase** Elements() noexcept { return reinterpret_cast<IZorBase**>(this + 1); }

private:
    uint64_t count_;
};

class CZorArrayM final : public CZorArray {
public:
    static constexpr uint64_t kClassId = 0x3a91929c;

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    // Hands the array out as IZorArray; the receiver asks for IZorArrayM.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    static CZorPtr<CZorArray> NewSettable(uint64_t count);

private:
    using CZorArray::CZorArray;
    ~CZorArrayM() override = default;

    CZorPtr<CZorArray> NewSameClass(uint64_t count) const override { return NewSettable(count); }
};
