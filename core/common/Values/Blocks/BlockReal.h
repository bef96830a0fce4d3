// Blocks of doubles: fixed (read-only once handed over), M (also settable) and
// V (also resizable). A fixed or M block compares by content with any real
// block; a V block only with other V blocks, and by class id otherwise, so
// the two directions of a fixed-against-V compare differ.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/Blocks/BlockStorage.h"

#include <cstdint>

class CZorBlockReal : public CZorFixedBlock<IZorBlockRealM, double, false> {
public:
    static constexpr uint64_t kClassId = 0x2251dc4e;

    // count zeros; see XZorBlockReal for the builder functions.
    static CZorPtr<CZorBlockReal> New(uint64_t count) { return Make<CZorBlockReal>(count); }
    explicit CZorBlockReal(uint64_t count) noexcept : CZorFixedBlock(count) {}

    // Not IZorBlockRealM: only the holder of the class sets elements.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    double Get(uint64_t index) override;
    // Past the end: traced, the write is ignored.
    void Set(uint64_t index, double value) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockReal.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

protected:
    ~CZorBlockReal() override = default;
};

class CZorBlockRealM final : public CZorBlockReal {
public:
    static constexpr uint64_t kClassId = 0xd236d17d;
    static constexpr bool kLoaderIdLow32 = true;

    static CZorPtr<CZorBlockReal> New(uint64_t count) { return Make<CZorBlockRealM>(count); }
    explicit CZorBlockRealM(uint64_t count) noexcept : CZorBlockReal(count) {}

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockRealM.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);
    // The same body read where no class id stands in front of it.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, CZorPtr<IZorBlockRealM>& out);

private:
    ~CZorBlockRealM() override = default;
};

class CZorBlockRealV final : public CZorBaseImpl<CZorObject, IZorBlockRealV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x157d926d;

    // count zeros; when the storage cannot be had the block is empty (traced).
    explicit CZorBlockRealV(uint64_t count = 0) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetCount() override { return words_.Count(); }
    double Get(uint64_t index) override;
    void Set(uint64_t index, double value) override;
    // Exactly count elements; added ones read 0.0.
    void Resize(uint64_t count) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the block out as IZorBlockRealV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBlockRealV() override = default;

    CZorBlockWords<double, false> words_;
};
