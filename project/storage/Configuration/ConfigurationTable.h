// The settings table's database and files, and the steps that loading and
// saving share: the save reads the stored table under the mutex it already
// holds.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "project/storage/Configuration/Configuration.h"
#include "project/storage/Database/Database.h"
#include "project/storage/Session/Session.h"

#include <string>
#include <string_view>

// The CSV database over the folder with the table's own settings, and the
// files its tables stand for.
class ZorDbCsvConfigurationFolder {
public:
    explicit ZorDbCsvConfigurationFolder(std::u16string_view folder);

    IZorDbDatabase& Database() const noexcept { return *database_; }
    std::u16string TablePath(std::u16string_view table) const;

private:
    CZorPtr<IZorDbCsvSession> session_;
    CZorPtr<IZorDbDatabase> database_;
};

// Traces a table name other than "Configuration" (null is fine).
void ZorDbCsvCheckConfigurationTable(const char16_t* table) noexcept;

// Enters the named mutex "Configuration" into guard, waiting without limit;
// fails, traced, when the mutex cannot be had.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvLockConfigurationTable(ZorSyncGuard& guard);

// Reads the table "Configuration"; the caller holds its mutex. A missing
// table fails with ZorErrFileNotFound.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvReadConfigurationTable(IZorDbDatabase& database,
                                                             CZorPtr<IZorConfiguration>& out);
