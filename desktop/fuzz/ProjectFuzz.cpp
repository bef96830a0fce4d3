// Bytes as what users hand each other: an input that starts with the project
// file's magic is a project file, opened as the File commands open it; any
// other input is a clipboard node subtree block, pasted into a new storage.
// Both read through the explorer with the application's class registry, so
// every loader of the program is reachable. A project that opens has its
// project tree copied as Copy does and pasted into another storage.
// Inputs are mutated as stored objects (testing/StoredObjectMutator.h).
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "desktop/Application/Application.h"
#include "desktop/Application/ClassFactory.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/NodeIo/NodeIo.h"
#include "project/storage/Storage/Storage.h"
#include "testing/FuzzScratchFolder.h"
#include "testing/FuzzTraceSink.h"
#include "testing/StoredObjectMutator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

IZorIntegerMap* Factory()
{
    static const CZorPtr<IZorIntegerMap> factory = [] {
        CZorPtr<IZorIntegerMap> built;
        QmdeBuildClassFactory(built);
        return built;
    }();
    return factory.Get();
}

// A project file's bytes up to its storage: the magic and the version tag.
constexpr size_t kProjectHead = 2 * sizeof(uint64_t);

bool IsProjectFile(const uint8_t* data, size_t size)
{
    uint64_t magic = 0;
    if (size < sizeof magic)
        return false;
    std::memcpy(&magic, data, sizeof magic);
    return magic == ZorUiExpProjectFileMagic;
}

CZorPtr<CZorBinStdToDataIConverter> ReaderOver(IZorBufferV* buffer)
{
    const auto bytes = ZorNew<CZorBufferStreamI>(buffer);
    return ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(bytes.Get()));
}

// Pastes a block into storage; the pasted keys go again with the collector.
void Paste(IZorBufferV* block, IZorStnStorage* storage)
{
    const auto in = ReaderOver(block);
    CZorPtr<IZorStnKey> root;
    CZorPtr<IZorStxKeyCollector> collector;
    (void)XZorUiExpNodeIo::ReadSubtree(*in, Factory(), storage, root, collector);
}

CZorPtr<IZorStnStorage> NewStorage()
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    return storage;
}

void OpenProject(const uint8_t* data, size_t size)
{
    static const zor::testing::FuzzScratchFolder folder("velmora-project-fuzz");
    static const std::u16string path = folder.Text() + u"input.vel";
    {
        std::ofstream file(folder.Path() / "input.vel", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CZorPtr<IZorStnStorage> storage;
    if (ZorUiExpReadProjectFile(
            path.c_str(), Factory(), [](uint64_t tag) { return tag == kQmdeFileVersion; }, storage))
        return;
    // Nodes and keys hold each other: only Clear lets a storage go.
    if (const auto top = XQmdeStorageRoot::GetProjectTop(storage.Get())) {
        const auto block = ZorNew<CZorBufferV>();
        const auto out = ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(block.Get()));
        const auto writer = ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(out.Get()));
        if (!XZorUiExpNodeIo::WriteSubtree(top.Get(), storage.Get(), *writer)) {
            const auto other = NewStorage();
            Paste(block.Get(), other.Get());
            other->Clear();
        }
    }
    storage->Clear();
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    static const zor_fuzz::StoredObjectMutator mutator(zor_fuzz::RegisteredClassIds(Factory()), Factory());
    // The tree of a project file starts behind its head; a subtree block is
    // the source's identity, its key list and then the node array.
    if (IsProjectFile(data, size) && size > kProjectHead)
        return kProjectHead + mutator.Mutate(data + kProjectHead, size - kProjectHead, maxSize - kProjectHead, seed);
    return mutator.Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (IsProjectFile(data, size)) {
        OpenProject(data, size);
        return 0;
    }
    const auto block = CZorBufferV::NewSized(size);
    if (size > 0)
        std::memcpy(block->GetWritableData(), data, size);
    const auto storage = NewStorage();
    Paste(static_cast<IZorBufferV*>(block.Get()), storage.Get());
    storage->Clear();
    return 0;
}
