#include "explorer/Project/ProjectFile.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "platform/File/Replace.h"
#include "project/storage/Storage/Storage.h"

#include <string>

namespace {

// The class factory's loaders, then the storage's own, which win where both
// name a class.
void BuildRegistry(IZorIntegerMap* classFactory, CZorPtr<IZorIntegerMap>& out)
{
    CZorPtr<IZorIntegerMap> storageLoaders;
    ZorStnGetStorageLoaders(storageLoaders);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    if (classFactory)
        XZorIntegerMap::AddAll(b, classFactory);
    XZorIntegerMap::AddAll(b, storageLoaders.Get());
    XZorIntegerMap::Freeze(b, out);
}

[[nodiscard]] CZorPtr<IZorRc> WriteContent(IZorBinaryStreamO& file, uint64_t version, IZorStnStorage* storage)
{
    const auto writer = ZorNew<CZorBinStdToDataOConverter>(&file);
    if (auto rc = writer->WriteUInteger(ZorUiExpProjectFileMagic))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteMagic"), rc);
    if (auto rc = writer->WriteUInteger(version))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteVersion"), rc);
    if (auto rc = writer->WriteObject(storage))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteStorage"), rc);
    if (auto rc = writer->Flush())
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:Flush"), rc);
    const auto sync = CZorPtr<IZorFileStreamSync>::Query(&file);
    if (!sync) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NoSync"), ZorErrInvalidCall);
    }
    if (auto rc = sync->SyncToDisk())
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:Sync"), rc);
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> ZorUiExpReadProjectFile(const char16_t* path, IZorIntegerMap* classFactory,
                                        const std::function<bool(uint64_t)>& acceptVersion,
                                        CZorPtr<IZorStnStorage>& out)
{
    out.Reset();
    CZorPtr<IZorBinaryStreamI> file;
    if (auto rc = ZorWinOpenFileForReading(path, file))
        return rc;
    // The reader holds the file's only reference, so leaving this scope closes it.
    const auto reader = ZorNew<CZorBinStdToDataIConverter>(file.Get());
    file.Reset();

    CZorPtr<IZorIntegerMap> registry;
    BuildRegistry(classFactory, registry);

    uint64_t magic = 0;
    if (auto rc = reader->ReadUInteger(magic))
        return rc;
    if (magic != ZorUiExpProjectFileMagic)
        return ZorRcNew(ZorUiExpProjectFileWrongMagicSite, ZorErrBadData, magic, path);

    uint64_t version = 0;
    if (auto rc = reader->ReadUInteger(version))
        return rc;
    reader->SetVersion(version);
    if (!acceptVersion || !acceptVersion(version))
        return ZorRcNew(ZorUiExpProjectFileVersionRefusedSite, ZorErrBadData, version, path);

    CZorPtr<IZorBase> object;
    if (auto rc = reader->ReadObject(registry.Get(), object))
        return rc;
    auto storage = CZorPtr<IZorStnStorage>::Query(object);
    if (!storage) {
        ZOR_TRACE();
        return ZorRcNew(ZorUiExpProjectFileNoStorageSite, ZorErrBadData, 0, path);
    }
    out = std::move(storage);
    return nullptr;
}

CZorPtr<IZorRc> ZorUiExpWriteProjectFile(const char16_t* path, uint64_t version, IZorStnStorage* storage,
                                         const std::function<void()>& onOpened)
{
    if (!path || !*path || !storage) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NothingToWrite"), ZorErrInvalidCall);
    }
    // A link is saved into the file it names and stays a link.
    std::u16string target;
    if (const uint64_t error = zor::platform::ResolveReplaceTarget(path, target))
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:ResolveTarget"), ZorErrFileFailed, error, path);
    std::u16string temporary;
    if (const uint64_t error = zor::platform::ClearTemporaryBeside(target, temporary))
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:ClearTemporary"), ZorErrFileFailed, error, temporary.c_str());
    CZorPtr<IZorRc> failure;
    {
        CZorPtr<IZorBinaryStreamO> file;
        if (auto rc = ZorWinOpenFileForWriting(false, temporary.c_str(), file))
            return ZorRcStack(ZOR_SITE("ProjectFile.cpp:OpenTemporary"), rc);
        if (onOpened)
            onOpened();
        failure = WriteContent(*file, version, storage);
    }
    // The file is closed before it is renamed or deleted.
    if (!failure) {
        if (auto rc = ZorWinReplaceFile(temporary.c_str(), target.c_str()))
            failure = ZorRcStack(ZOR_SITE("ProjectFile.cpp:Replace"), rc);
    }
    if (failure && ZorWinDeleteFile(temporary.c_str()))
        ZOR_TRACE();
    return failure;
}
