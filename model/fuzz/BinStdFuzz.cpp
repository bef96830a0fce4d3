// Bytes read as one stored object through the class registry a project file
// is read with: the loaders of the core, the numerics, the keyed store and
// its keys, the formula library's return codes and source collections. An
// object that reads must write, read back and write the same bytes again,
// unless it holds objects ordered by their address (see AddressOrderWatch).
// Inputs are mutated as stored objects (testing/StoredObjectMutator.h).
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "math/ac/Compiler/Error/AccRcLoaders.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "numerics/Registry.h"
#include "project/storage/Key/KeyLoaders.h"
#include "project/storage/Storage/Storage.h"
#include "testing/StoredObjectMutator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Trace lines go nowhere, as in every fuzz target; this sink also notes
// whether one came from CZorObject's default order. An object of a class
// without an order of its own hashes and compares by its address, so a map
// keyed by such objects writes its entries in an order that changes from one
// read to the next, and its bytes cannot be expected to come back the same.
class AddressOrderWatch final : public IZorTraceSink {
public:
    AddressOrderWatch() noexcept : previous_(ZorTracer::SetSink(this)) {}
    ~AddressOrderWatch() { ZorTracer::SetSink(previous_); }
    AddressOrderWatch(const AddressOrderWatch&) = delete;
    AddressOrderWatch& operator=(const AddressOrderWatch&) = delete;

    void WriteTraceLine(std::u16string_view line) override
    {
        if (line.find(u" Object/Object.cpp ") != std::u16string_view::npos)
            seen_.store(true, std::memory_order_relaxed);
    }
    // Whether the default order was used since the last call.
    bool Take() noexcept { return seen_.exchange(false, std::memory_order_relaxed); }

private:
    IZorTraceSink* previous_;
    std::atomic<bool> seen_{false};
};

AddressOrderWatch gTraces;

CZorPtr<IZorIntegerMap> ProjectRegistry()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    CZorPtr<IZorIntegerMap> part;
    ZorCoreRegisterClasses(part);
    XZorIntegerMap::AddAll(b, part.Get());
    ZorLabRegisterClasses(part);
    XZorIntegerMap::AddAll(b, part.Get());
    ZorStnGetStorageLoaders(part);
    XZorIntegerMap::AddAll(b, part.Get());
    XZorIntegerMap::AddAll(b, ZorAccRegisterRcLoaders().Get());
    // A loader stands under the id of the class it loads, not its own.
    const auto sources = ZorNew<CZorClassLoader<CZorAcStdSourceFactory>>();
    b->Set(sources->GetLoadedClassId(), static_cast<IZorClassLoader*>(sources.Get()));
    // A key read outside its store finds no key of that store.
    XZorIntegerMap::Builder noKeys;
    XZorIntegerMap::New(noKeys);
    CZorPtr<IZorIntegerMap> keys;
    XZorIntegerMap::Freeze(noKeys, keys);
    const auto keyLoader = ZorNew<CZorStnKeyClassLoader>(keys);
    b->Set(CZorStnKeyClassLoader::kClassId, static_cast<IZorClassLoader*>(keyLoader.Get()));
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

CZorPtr<IZorRc> Read(IZorIntegerMap* registry, const unsigned char* data, size_t size, CZorPtr<IZorBase>& out)
{
    const auto buffer = CZorBufferV::NewSized(size);
    if (size > 0)
        std::memcpy(buffer->GetWritableData(), data, size);
    const auto stream = ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(buffer.Get()));
    const auto reader = ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(stream.Get()));
    return reader->ReadObject(registry, out);
}

bool Write(IZorBase* object, std::vector<unsigned char>& bytes)
{
    const auto buffer = ZorNew<CZorBufferV>();
    const auto stream = ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer.Get()));
    const auto writer = ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(stream.Get()));
    if (writer->WriteObject(object))
        return false;
    bytes.assign(buffer->GetData(), buffer->GetData() + buffer->GetSize());
    return true;
}

// Built once: the registry is frozen and only read.
IZorIntegerMap* Registry()
{
    static const CZorPtr<IZorIntegerMap> registry = ProjectRegistry();
    return registry.Get();
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    static const zor_fuzz::StoredObjectMutator mutator(zor_fuzz::RegisteredClassIds(Registry()), Registry());
    return mutator.Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IZorIntegerMap* registry = Registry();
    (void)gTraces.Take();
    CZorPtr<IZorBase> object;
    if (Read(registry, data, size, object))
        return 0;
    std::vector<unsigned char> written;
    if (!Write(object.Get(), written))
        return 0;
    CZorPtr<IZorBase> again;
    std::vector<unsigned char> rewritten;
    if (Read(registry, written.data(), written.size(), again) || !Write(again.Get(), rewritten))
        std::abort();
    if (rewritten != written && !gTraces.Take())
        std::abort();
    return 0;
}
