// CZorClassLoader<T>: the one loader class, instantiated per storable class.
//
// T supplies
//     static constexpr uint64_t kClassId;
//     static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry,
//                                 CZorPtr<IZorBase>& out);
// and, only where stored registries already carry the short form,
//     static constexpr bool kLoaderIdLow32 = true;
// T::Load creates the object, reads its body (nested objects through
// in.ReadObject with the same registry) and stores it into out. The loader
// empties out before the call and again after a failure, so a body may bail
// out at any field without cleaning up.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <concepts>
#include <cstdint>

// A loader's own class id is its class's id shifted by this offset, so that
// loaders never collide with the classes they load.
inline constexpr uint64_t kZorClassLoaderIdOffset = 0x468675f0;

constexpr uint64_t ZorClassLoaderId(uint64_t classId) noexcept
{
    return classId + kZorClassLoaderIdOffset;
}

// The short form a few classes keep: the sum cut to its low 32 bits.
constexpr uint64_t ZorClassLoaderId32(uint64_t classId) noexcept
{
    return ZorClassLoaderId(classId) & 0xffffffffu;
}

template <class T>
concept ZorLoadableClass = requires(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out) {
    { T::kClassId } -> std::convertible_to<uint64_t>;
    { T::Load(in, registry, out) } -> std::same_as<CZorPtr<IZorRc>>;
};

template <class T>
constexpr bool ZorLoaderIdIsLow32() noexcept
{
    if constexpr (requires { T::kLoaderIdLow32; })
        return T::kLoaderIdLow32;
    else
        return false;
}

template <ZorLoadableClass T>
class CZorClassLoader final : public CZorBaseImpl<CZorObject, IZorClassLoader> {
public:
    static constexpr uint64_t kClassId =
        ZorLoaderIdIsLow32<T>() ? ZorClassLoaderId32(T::kClassId) : ZorClassLoaderId(T::kClassId);

    CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override
    {
        out.Reset();
        CZorPtr<IZorRc> rc = T::Load(in, registry, out);
        if (rc)
            out.Reset();
        return rc;
    }
    uint64_t GetLoadedClassId() override { return T::kClassId; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorClassLoader() override = default;
};
