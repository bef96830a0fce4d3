/*
 * Opens a settings folder as a CSV database with the table's fixed options, locks the named mutex
 * every copy of the program shares, and reads the "Configuration" table into a settings object.
 * Loading runs these steps in that order. Saving calls the lock and read steps itself and keeps
 * holding the mutex afterwards.
 */
#include "project/storage/Configuration/DbCsvConfiguration.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "project/storage/Configuration/ConfigurationRows.h"
#include "project/storage/Configuration/ConfigurationTable.h"
#include "project/storage/Session/TableName.h"

#include <string>

ZorDbCsvConfigurationFolder::ZorDbCsvConfigurationFolder(std::u16string_view folder)
{
    // Saving writes through this same folder object, so the rows it writes are read back with
    // these same options.
    ZorDbCsvSessionParams params;
    params.separator = u',';
    params.headerRow = 0;
    params.dateOrder = ZorDbCsvDateOrderDetect;
    // The session is created first because the database is built on top of it.
    session_.Assign(ZorNew<CZorDbCsvSession>(params, folder).Get());
    database_.Assign(ZorNew<CZorDbCsvDatabase>(session_.Get()).Get());
}

std::u16string ZorDbCsvConfigurationFolder::TablePath(std::u16string_view table) const
{
    return ZorDbCsvTablePath(*session_, table);
}

void ZorDbCsvCheckConfigurationTable(const char16_t* table) noexcept
{
    // A null table means the default and is not traced.
    if (table && std::u16string_view(table) != ZorDbCsvConfigurationTable)
        ZOR_TRACE();
}

CZorPtr<IZorRc> ZorDbCsvLockConfigurationTable(ZorSyncGuard& guard)
{
    CZorPtr<IZorMutex> mutex;
    // The mutex is opened by name on each call, so separate processes contend on the same one.
    if (auto rc = ZorWinCreateNamedMutex(ZorDbCsvConfigurationTable, mutex)) {
        ZOR_TRACE();
        return rc;
    }
    XZorSync::Enter(mutex, guard);
    return nullptr;
}

CZorPtr<IZorRc> ZorDbCsvReadConfigurationTable(IZorDbDatabase& database, CZorPtr<IZorConfiguration>& out)
{
    // Resetting first leaves out null on every failure path.
    out.Reset();
    std::u16string statement(u"Select * from ");
    statement += ZorDbCsvConfigurationTable;
    // The failures go back as they are: the reading's own code names the
    // table's file, which a failed save shows the user.
    CZorPtr<IZorDbStatement> select;
    if (auto rc = database.Prepare(statement, nullptr, select))
        return rc;
    // A successful prepare that still yields no statement fails as bad data naming the table.
    if (!select) {
        ZOR_TRACE();
        return ZorRcNew(0xecbf797ec01a5d98, ZorErrBadData, 0, ZorDbCsvConfigurationTable);
    }
    CZorPtr<IZorDbResultSet> rows;
    if (auto rc = select->Execute(&rows))
        return rc;
    if (!rows) {
        ZOR_TRACE();
        return ZorRcNew(0x452b130e54025b66, ZorErrBadData, 0, ZorDbCsvConfigurationTable);
    }
    CZorPtr<IZorObjectMap> settings;
    ZorDbCsvReadConfigurationRows(*rows, settings);
    out.Assign(ZorNew<CZorDbCsvConfiguration>(settings.Get()).Get());
    return nullptr;
}

CZorPtr<IZorRc> ZorDbCsvLoadConfiguration(std::u16string_view folder, const char16_t* table,
                                          CZorPtr<IZorConfiguration>& out)
{
    out.Reset();
    ZorDbCsvCheckConfigurationTable(table);
    // The guard releases the mutex only when this function returns, that is, after the read is
    // done.
    const ZorDbCsvConfigurationFolder files(folder);
    ZorSyncGuard guard;
    if (auto rc = ZorDbCsvLockConfigurationTable(guard))
        return rc;
    return ZorDbCsvReadConfigurationTable(files.Database(), out);
}
