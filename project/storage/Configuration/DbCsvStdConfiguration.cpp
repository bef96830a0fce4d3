#include "project/storage/Configuration/DbCsvStdConfiguration.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/System.h"
#include "project/storage/Configuration/ConfigurationTable.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"

namespace {

// The cache lives in its process-wide slot, which releases it at exit in
// its fixed place among the other process-wide objects.
constexpr ZorProcessReference kCache = ZorProcessReference::Settings;

void EnterStdLock(ZorSyncGuard& guard)
{
    CZorPtr<IZorMutex> lock;
    ZorDbCsvLockStdConfiguration(lock);
    XZorSync::Enter(lock, guard);
}

std::u16string AppDataFolder()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return std::u16string(XZorString::View(folder));
}

} // namespace

void ZorDbCsvLockStdConfiguration(CZorPtr<IZorMutex>& out)
{
    out.Reset();
    if (ZorWinCreateNamedMutex(ZorDbCsvStdConfigurationMutex, out))
        ZOR_TRACE();
}

void ZorDbCsvGetStdConfiguration(CZorPtr<IZorConfiguration>& out, const char16_t* table)
{
    out.Reset();
    ZorDbCsvCheckConfigurationTable(table);
    ZorSyncGuard guard;
    EnterStdLock(guard);
    out = ZorProcessReferenceQuery<IZorConfiguration>(kCache);
    if (out)
        return;
    // A table that cannot be read leaves the cache empty, and its failure
    // goes nowhere: the callers fall back on their defaults.
    CZorPtr<IZorConfiguration> loaded;
    if (ZorDbCsvLoadConfiguration(AppDataFolder(), ZorDbCsvConfigurationTable, loaded))
        return;
    ZorProcessReferenceSet(kCache, loaded.Get());
    out = std::move(loaded);
}

CZorPtr<IZorRc> ZorDbCsvSaveStdConfiguration(IZorObjectMap* pairs, const char16_t* table)
{
    ZorDbCsvCheckConfigurationTable(table);
    ZorSyncGuard guard;
    EnterStdLock(guard);
    ZorProcessReferenceSet(kCache, nullptr);
    // As it is: the code names the settings file for the user.
    return ZorDbCsvSaveConfiguration(AppDataFolder(), ZorDbCsvConfigurationTable, pairs);
}

void ZorDbCsvReleaseStdConfiguration()
{
    ZorSyncGuard guard;
    EnterStdLock(guard);
    ZorProcessReferenceSet(kCache, nullptr);
}
