// Blocks of signed 64-bit integers: fixed (read-only once handed over), M
// (also settable) and V (also resizable). Integer blocks of different classes
// never compare equal.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/Blocks/BlockStorage.h"

#include <cstdint>

class CZorBlockInteger : public CZorFixedBlock<IZorBlockIntegerM, int64_t, false> {
public:
    static constexpr uint64_t kClassId = 0x76356a85;

    // count zeros; see XZorBlockInteger for the builder functions.
    static CZorPtr<CZorBlockInteger> New(uint64_t count) { return Make<CZorBlockInteger>(count); }
    explicit CZorBlockInteger(uint64_t count) noexcept : CZorFixedBlock(count) {}

    // Not IZorBlockIntegerM: only the holder of the class sets elements.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    int64_t Get(uint64_t index) override;
    // Past the end: traced, the write is ignored.
    void Set(uint64_t index, int64_t value) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockInteger.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

protected:
    ~CZorBlockInteger() override = default;
};

class CZorBlockIntegerM final : public CZorBlockInteger {
public:
    static constexpr uint64_t kClassId = 0xeff64524;
    static constexpr bool kLoaderIdLow32 = true;

    static CZorPtr<CZorBlockInteger> New(uint64_t count) { return Make<CZorBlockIntegerM>(count); }
    explicit CZorBlockIntegerM(uint64_t count) noexcept : CZorBlockInteger(count) {}

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockIntegerM.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBlockIntegerM() override = default;
};

class CZorBlockIntegerV final : public CZorBaseImpl<CZorObject, IZorBlockIntegerV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x97f3244d;

    // count zeros; when the storage cannot be had the block is empty (traced).
    explicit CZorBlockIntegerV(uint64_t count = 0) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetCount() override { return words_.Count(); }
    int64_t Get(uint64_t index) override;
    void Set(uint64_t index, int64_t value) override;
    // Exactly count elements; added ones read 0.
    void Resize(uint64_t count) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockIntegerV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBlockIntegerV() override = default;

    CZorBlockWords<int64_t, false> words_;
};
