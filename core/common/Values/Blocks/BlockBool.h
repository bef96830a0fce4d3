// Blocks of bools, 64 to a word: fixed, M and V. Bool blocks of any two
// classes compare by content, yet hash differently (fixed and M fold every
// word by 19, V by 19, 17, 13, 7 in turn).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/Blocks/BlockStorage.h"

#include <cstdint>

class CZorBlockBool : public CZorFixedBlock<IZorBlockBoolM, uint64_t, true> {
public:
    static constexpr uint64_t kClassId = 0x6db14cfe;

    // count elements, all false. Bool blocks have no builder functions: their
    // creator fills them through the class.
    static CZorPtr<CZorBlockBool> New(uint64_t count) { return Make<CZorBlockBool>(count); }
    explicit CZorBlockBool(uint64_t count) noexcept : CZorFixedBlock(count) {}

    // Not IZorBlockBoolM: only the holder of the class sets elements.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    bool Get(uint64_t index) override;
    // Sets or clears the one bit; past the end: traced, the write is ignored.
    void Set(uint64_t index, bool value) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockBool; the words are kept exactly as stored.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

protected:
    ~CZorBlockBool() override = default;
};

class CZorBlockBoolM final : public CZorBlockBool {
public:
    static constexpr uint64_t kClassId = 0xd04c7e57;
    static constexpr bool kLoaderIdLow32 = true;

    static CZorPtr<CZorBlockBool> New(uint64_t count) { return Make<CZorBlockBoolM>(count); }
    explicit CZorBlockBoolM(uint64_t count) noexcept : CZorBlockBool(count) {}

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockBool; the receiver asks for IZorBlockBoolM.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBlockBoolM() override = default;
};

class CZorBlockBoolV final : public CZorBaseImpl<CZorObject, IZorBlockBoolV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xc62ce7f3;
    static constexpr bool kLoaderIdLow32 = true;

    // count elements, all false; when the storage cannot be had the block is
    // empty (traced).
    explicit CZorBlockBoolV(uint64_t count = 0) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetCount() override { return words_.Count(); }
    bool Get(uint64_t index) override;
    void Set(uint64_t index, bool value) override;
    // Exactly the words count needs; every element it adds reads false.
    void Resize(uint64_t count) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockBool; the receiver asks for IZorBlockBoolV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBlockBoolV() override = default;

    CZorBlockWords<uint64_t, true> words_;
};
