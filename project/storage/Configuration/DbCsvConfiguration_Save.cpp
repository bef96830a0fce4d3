#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "project/storage/Configuration/ConfigurationRows.h"
#include "project/storage/Configuration/ConfigurationTable.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"

#include <string>

namespace {

// What a failed save hands back names the settings table, so that the user
// is told which file to look at: a first-hand code that names it already
// goes back as it is; any other failure becomes a code of the step's site
// with the table's path as note, keeping the error id and, from a
// first-hand code, the extended code. The chain it replaces is traced.
[[nodiscard]] CZorPtr<IZorRc> NamingTable(uint64_t site, IZorRc* rc, const std::u16string& table)
{
    uint64_t extCode = 0;
    if (const auto fields = CZorPtr<IZorRcEx>::Query(rc)) {
        CZorPtr<IZorString> note;
        fields->GetNote(note);
        if (note && XZorString::View(note) == table)
            return CZorPtr<IZorRc>(rc);
        extCode = fields->GetExtCode();
    }
    ZorTracer::Print(u"Saving %s failed: %s", table, ZorRcText(rc));
    return ZorRcNew(site, rc->GetErrorId(), extCode, table.c_str());
}

// A pair with a value sets its key; a pair whose value is null removes it.
void Overlay(XZorObjectMap::Builder& working, IZorObjectMap* pairs)
{
    if (!pairs)
        return;
    CZorPtr<IZorObjectMapCursor> cursor;
    pairs->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        if (value)
            working->Set(key.Get(), value.Get());
        else
            working->Remove(key.Get());
    }
}

// One frozen (key, value) array per entry, in key order: the keys are
// unique, so comparing the pairs compares their keys.
void SortedEntries(IZorObjectMap& working, CZorPtr<IZorArrayM>& out)
{
    const uint64_t count = working.GetCount();
    XZorArray::Builder entries;
    XZorArrayM::NewSized(entries, count);
    CZorPtr<IZorObjectMapCursor> cursor;
    working.NewCursor(cursor);
    for (uint64_t i = 0; i < count && cursor->Next(); ++i) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        XZorArray::Builder pair;
        XZorArray::NewSized(pair, 2);
        pair->Set(0, key.Get());
        pair->Set(1, value.Get());
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(pair, frozen);
        entries->Set(i, frozen.Get());
    }
    XZorArray::FreezeM(entries, out);
    if (count >= 2) {
        XZorSorting_Quick::Sort(out.Get(), &XZorSorting_Quick::CompareAscending, nullptr);
        if (out->GetCount() != count)
            ZOR_TRACE();
    }
}

// Appends one row per entry to the table through one insert whose cells
// array is reused for every row; rows counts the rows written. A failure
// names the settings table, the file the user knows.
[[nodiscard]] CZorPtr<IZorRc> WriteRows(IZorDbDatabase& database, std::u16string_view table, IZorArray& entries,
                                        const std::u16string& settingsFile, uint64_t& rows)
{
    rows = 0;
    CZorPtr<IZorDbTransaction> transaction;
    if (auto rc = database.BeginTransaction(&transaction))
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:Begin"), rc.Get(), settingsFile);
    const auto cells = ZorNew<CZorArrayV>();
    CZorPtr<IZorDbStatement> insert;
    if (auto rc = transaction->PrepareInsert(table, cells.Get(), insert)) {
        ZOR_TRACE();
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:PrepareInsert"), rc.Get(), settingsFile);
    }
    if (!insert) {
        ZOR_TRACE();
        return ZorRcNew(0xcdb4b5582cb73ddb, ZorErrInvalidCall);
    }
    const uint64_t count = entries.GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        const auto entry = ZorArrayGetAs<IZorArray>(&entries, i);
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        if (entry) {
            entry->Get(key, 0);
            entry->Get(value, 1);
        }
        if (!ZorDbCsvConfigurationRowCells(*cells, key.Get(), value.Get()))
            continue;
        // A row that cannot be added is lost alone; the others still count.
        if (insert->Execute(nullptr))
            ZOR_TRACE();
        else
            ++rows;
    }
    if (auto rc = transaction->Commit())
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:Commit"), rc.Get(), settingsFile);
    return nullptr;
}

[[nodiscard]] CZorPtr<IZorRc> SyncToDisk(const std::u16string& path, const std::u16string& settingsFile)
{
    CZorPtr<IZorBinaryStreamO> file;
    if (auto rc = ZorWinOpenFileForWriting(true, path.c_str(), file))
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:OpenToSync"), rc.Get(), settingsFile);
    const auto sync = CZorPtr<IZorFileStreamSync>::Query(file);
    if (!sync) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("DbCsvConfiguration_Save.cpp:NoSync"), ZorErrInvalidCall, 0, settingsFile.c_str());
    }
    if (auto rc = sync->SyncToDisk())
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:Sync"), rc.Get(), settingsFile);
    return nullptr;
}

// Holds the existing table alone while it is replaced or removed, so that a
// holder that has it open makes the save fail instead of losing its view of
// the file. Nothing is held when there is no table.
[[nodiscard]] CZorPtr<IZorRc> HoldTable(const std::u16string& path, CZorPtr<IZorBinaryStreamO>& holder)
{
    uint64_t size = 0;
    if (auto rc = XZorFileInput::GetSize(path.c_str(), size)) {
        if (rc->GetErrorId() == ZorErrFileNotFound)
            return nullptr;
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:TableSize"), rc.Get(), path);
    }
    if (auto rc = ZorWinOpenFileForWriting(true, path.c_str(), holder))
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:HoldTable"), rc.Get(), path);
    return nullptr;
}

// The rows go into the saving table, reach the disk, and only then take the
// place of the table, so that the table is always either the old one or the
// new one, whole. A table that is a symbolic link is replaced where the link
// points, keeping the link and the table's permissions.
[[nodiscard]] CZorPtr<IZorRc> ReplaceTable(const ZorDbCsvConfigurationFolder& files, IZorArray& entries)
{
    IZorDbDatabase& database = files.Database();
    const std::u16string saving = files.TablePath(ZorDbCsvConfigurationSavingTable);
    const std::u16string table = files.TablePath(ZorDbCsvConfigurationTable);
    // What an interrupted save left behind would otherwise lead the new rows.
    if (auto rc = database.DeleteTable(ZorDbCsvConfigurationSavingTable))
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:DeleteLeftover"), rc.Get(), table);

    CZorPtr<IZorRc> failure;
    uint64_t rows = 0;
    CZorPtr<IZorBinaryStreamO> holder;
    if (auto rc = WriteRows(database, ZorDbCsvConfigurationSavingTable, entries, table, rows)) {
        failure = rc;
    } else if (rows != 0) {
        if (auto synced = SyncToDisk(saving, table))
            failure = synced;
        else if (auto held = HoldTable(table, holder))
            failure = held;
        else if (auto moved = ZorWinReplaceFile(saving.c_str(), table.c_str()))
            failure = NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:Rename"), moved.Get(), table);
    } else {
        // No settings are left: like a first run, there is no table at all.
        if (auto held = HoldTable(table, holder))
            failure = held;
        else if (auto removed = database.DeleteTable(ZorDbCsvConfigurationTable))
            failure = NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:DeleteEmptied"), removed.Get(), table);
    }
    if (failure && database.DeleteTable(ZorDbCsvConfigurationSavingTable))
        ZOR_TRACE();
    return failure;
}

} // namespace

CZorPtr<IZorRc> ZorDbCsvSaveConfiguration(std::u16string_view folder, const char16_t* table, IZorObjectMap* pairs)
{
    ZorDbCsvCheckConfigurationTable(table);
    const ZorDbCsvConfigurationFolder files(folder);
    const std::u16string tablePath = files.TablePath(ZorDbCsvConfigurationTable);
    XZorObjectMap::Builder working;
    XZorObjectMap::New(working);

    ZorSyncGuard guard;
    if (auto rc = ZorDbCsvLockConfigurationTable(guard))
        return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:TableMutex"), rc.Get(), tablePath);

    CZorPtr<IZorConfiguration> stored;
    if (auto rc = ZorDbCsvReadConfigurationTable(files.Database(), stored)) {
        // Only a missing table starts from nothing: a table that is there but
        // cannot be read must not be replaced by the given pairs alone.
        if (rc->GetErrorId() != ZorErrFileNotFound)
            return NamingTable(ZOR_SITE("DbCsvConfiguration_Save.cpp:LoadStored"), rc.Get(), tablePath);
    } else {
        CZorPtr<IZorObjectMap> all;
        stored->GetAll(all);
        XZorObjectMap::AddAll(working, all.Get());
    }
    Overlay(working, pairs);

    CZorPtr<IZorArrayM> entries;
    SortedEntries(*working, entries);
    return ReplaceTable(files, *entries);
}
