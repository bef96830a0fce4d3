/*
 * Reads and writes the project file, which holds a magic number, a format version and one
 * serialized storage object. Reading opens the file, checks the magic and lets the caller accept
 * the version before reading the object with a registry of loaders. Writing resolves the target
 * path, creates a temporary file beside it, writes and syncs the content there, and commits it
 * only if every step succeeded.
 */
#include "explorer/Project/ProjectFile.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "platform/ErrorNumbers.h"
#include "platform/File/Replace.h"
#include "project/storage/Storage/Storage.h"

#include <string>
#include <utility>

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
    // The magic and version are written before the storage, the order in which
    // ZorUiExpReadProjectFile reads and checks them.
    if (auto rc = writer->WriteUInteger(ZorUiExpProjectFileMagic))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteMagic"), rc);
    if (auto rc = writer->WriteUInteger(version))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteVersion"), rc);
    if (auto rc = writer->WriteObject(storage))
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:WriteStorage"), rc);
    if (auto rc = writer->Flush())
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:Flush"), rc);
    // After the flush the stream must also offer IZorFileStreamSync; a stream without it fails the
    // write, so unsynced content never reaches the commit.
    const auto sync = CZorPtr<IZorFileStreamSync>::Query(&file);
    if (!sync) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NoSync"), ZorErrInvalidCall);
    }
    if (auto rc = sync->SyncToDisk())
        return ZorRcStack(ZOR_SITE("ProjectFile.cpp:Sync"), rc);
    return nullptr;
}

// Holds the temporary file beside `target` for the whole save, so that
// another save of the same file is refused meanwhile; a target's missing
// folders are made, as for any file written.
[[nodiscard]] CZorPtr<IZorRc> CreateSavingFile(const std::u16string& target, zor::platform::SavingFile& out)
{
    uint64_t error = zor::platform::SavingFile::Create(target, out);
    // A missing path is the one error retried: the target's folders are made, then the temporary
    // file is created once more.
    if (error == zor::platform::kErrPathNotFound) {
        if (auto rc = ZorWinCreateDirectoryPath(target.c_str()))
            return ZorRcStack(ZOR_SITE("ProjectFile.cpp:MakeFolder"), rc);
        error = zor::platform::SavingFile::Create(target, out);
    }
    if (error == 0)
        return nullptr;
    // The remaining errors report the temporary file's path rather than the target, with access
    // denied kept as its own error kind.
    const std::u16string temporary = zor::platform::TemporaryPathBeside(target);
    if (error == zor::platform::kErrAccessDenied)
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:TemporaryDenied"), ZorErrAccessDenied, error, temporary.c_str());
    return ZorRcNew(ZOR_SITE("ProjectFile.cpp:CreateTemporary"), ZorErrFileFailed, error, temporary.c_str());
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
    // The version is set on the reader before the caller's check, so it is in place for the object
    // read that follows.
    reader->SetVersion(version);
    // A missing acceptVersion callback refuses every version.
    if (!acceptVersion || !acceptVersion(version))
        return ZorRcNew(ZorUiExpProjectFileVersionRefusedSite, ZorErrBadData, version, path);

    CZorPtr<IZorBase> object;
    if (auto rc = reader->ReadObject(registry.Get(), object))
        return rc;
    // An object without the storage interface is refused, leaving out null as it was reset on
    // entry.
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
    // An empty path or a missing storage is refused before any file is touched.
    if (!path || !*path || !storage) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NothingToWrite"), ZorErrInvalidCall);
    }
    // A link is saved into the file it names and stays a link.
    std::u16string target;
    if (const uint64_t error = zor::platform::ResolveReplaceTarget(path, target))
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:ResolveTarget"), ZorErrFileFailed, error, path);
    zor::platform::SavingFile saving;
    if (auto rc = CreateSavingFile(target, saving))
        return rc;
    {
        zor::platform::File file;
        if (const uint64_t error = saving.OpenWriter(file))
            return ZorRcNew(ZOR_SITE("ProjectFile.cpp:OpenWriter"), ZorErrFileFailed, error, saving.Path().c_str());
        const auto stream = ZorNew<CZorWinFileBinaryStreamO>(std::move(file));
        // onOpened runs once the temporary file is open for writing and before any content is
        // written.
        if (onOpened)
            onOpened();
        // On failure `saving` removes what was written.
        if (auto rc = WriteContent(*stream, version, storage))
            return rc;
    }
    // Commit is reached only after the content was written, flushed and synced; its error is
    // reported with the temporary file's path.
    if (const uint64_t error = saving.Commit())
        return ZorRcNew(ZOR_SITE("ProjectFile.cpp:Replace"), ZorErrFileFailed, error, saving.Path().c_str());
    return nullptr;
}
