/*
 * Stores time series as CSV tables. Each read or write opens a CSV database in a folder chosen by
 * the storage kind plus a sub-folder, and checks the table name. A read then selects the table
 * into a table function through XQmxxTimeSeriesDbSelect and can also read the table's time. A
 * write replaces the table with rows inserted in one transaction. QmxxSeriesRows gathers two-cell
 * date and value rows for such a write.
 */
#include "network/TimeSeries/CsvStorage.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/System/Times/TimeZone.h"
#include "network/TimeSeries/DbSelect.h"
#include "project/storage/Session/TableName.h"
#include "project/storage/Settings/ProgramSettings.h"

namespace {

constexpr int64_t kDateOnlyOffset = 57'600'000'000;  // 16:00 of a bare date
constexpr double kLogFloor = 0.001;

// Copies the cell's text into a parameter string.
void CopyCell(IZorArray* row, uint64_t index, IZorStringV* target)
{
    // Resizes the target to the cell's length and copies the code units, so nothing of a longer
    // earlier value is left.
    const auto cell = ZorArrayGetAs<IZorString>(row, index);
    const std::u16string_view text = XZorString::View(cell);
    char16_t* units = target->Resize(text.size());
    std::copy(text.begin(), text.end(), units);
}

} // namespace

QmxxSeriesRows::QmxxSeriesRows() : rows_(CZorPtr<IZorArrayV>::Query(ZorNew<CZorArrayV>()->AsBase())) {}

// Each row is a frozen two-cell array, with the date at 0 and the value at 1, as WriteRows reads
// it.
void QmxxSeriesRows::Append(IZorString* date, IZorString* value)
{
    XZorArray::Builder row;
    XZorArray::NewSized(row, 2);
    row->Set(0, date);
    row->Set(1, value);
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(row, frozen);
    rows_->Append(frozen.Get());
}

void QmxxSeriesRows::Freeze(CZorPtr<IZorArray>& out)
{
    out = CZorPtr<IZorArray>::Query(rows_.Get());
    // A fresh array replaces the handed-out one, so later appends do not change rows already
    // frozen.
    rows_ = CZorPtr<IZorArrayV>::Query(ZorNew<CZorArrayV>()->AsBase());
}

XQmxxCsvTimeSeriesStorage::XQmxxCsvTimeSeriesStorage(int32_t kind, std::u16string_view subFolder)
    : subFolder_(XZorString::Of(subFolder)), kind_(kind)
{
}

XQmxxCsvTimeSeriesStorage::~XQmxxCsvTimeSeriesStorage() = default;

CZorPtr<IZorDbDatabase> XQmxxCsvTimeSeriesStorage::OpenDatabase()
{
    CZorPtr<IZorString> base;
    switch (kind_) {
    case QmxxStorageDownloadCache:
        QmxxGetDownloadCachePath(base, false);
        break;
    case QmxxStorageCsvDatabase:
        QmxxGetCsvDatabasePath(base, false);
        break;
    case QmxxStorageSelfTest:
        QmxxGetHistoricalSelfTestCsvPath(base, false);
        break;
    // An unknown kind is only traced, and the open still goes ahead.
    default:
        ZOR_TRACE();
        break;
    }
    std::u16string folder(XZorString::View(base));
    // A configured folder comes back as it was typed, perhaps without "/".
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    // Example: a base of cache and a sub-folder of prices give cache/prices, and an empty base
    // adds no separator.
    folder += XZorString::View(subFolder_);

    // Every table is read with a header row, commas, year-month-day dates and the EST zone.
    ZorDbCsvSessionParams params;
    params.timeZone = XZorTimeZone::FromName(u"EST");
    params.separator = u',';
    params.headerRow = 1;
    params.dateOrder = ZorDbCsvDateOrderYmd;
    return ZorDbCsvOpenDatabase(params, folder);
}

CZorPtr<IZorString> XQmxxCsvTimeSeriesStorage::TablePath(std::u16string_view table)
{
    // Without a prefix, the table name is used as it is; with one, the prefix and the name are
    // joined by a slash.
    if (!prefix_)
        return XZorString::Of(table);
    std::u16string path(XZorString::View(prefix_));
    path += u'/';
    path += table;
    return XZorString::Of(path);
}

CZorPtr<IZorRc> XQmxxCsvTimeSeriesStorage::CheckedTablePath(std::u16string_view table, CZorPtr<IZorString>& out)
{
    CZorPtr<IZorString> path = TablePath(table);
    // The whole path is checked, prefix included, and on failure out is left untouched.
    if (CZorPtr<IZorRc> rc = ZorDbCsvCheckTableName(XZorString::View(path), ZOR_SITE("CsvStorage.cpp:TableName")))
        return rc;
    out = std::move(path);
    return nullptr;
}

CZorPtr<IZorRc> XQmxxCsvTimeSeriesStorage::ReadSeries(uint32_t mode, std::u16string_view table,
                                                      CZorPtr<IZorLabTableFunction>* series,
                                                      CZorPtr<IZorTimestamp>* tableTime)
{
    CZorPtr<IZorString> path;
    if (CZorPtr<IZorRc> rc = CheckedTablePath(table, path))
        return rc;
    const CZorPtr<IZorDbDatabase> database = OpenDatabase();
    // Both outputs are optional; with neither, the call only checks the name and opens the
    // database.
    if (series) {
        std::u16string statement = u"SELECT * FROM ";
        statement += XZorString::View(path);
        QmxxSeriesSelectParams params;
        params.mode = mode;
        params.dateOnlyOffset = kDateOnlyOffset;
        params.logFloor = kLogFloor;
        if (CZorPtr<IZorRc> rc = XQmxxTimeSeriesDbSelect::SelectSeries(params, database.Get(), statement.c_str(), *series))
            return rc;
    }
    if (tableTime) {
        if (CZorPtr<IZorRc> rc = database->GetTableTime(XZorString::View(path), tableTime))
            return rc;
    }
    return nullptr;
}

CZorPtr<IZorRc> XQmxxCsvTimeSeriesStorage::WriteRows(std::u16string_view table, IZorArray* rows, bool reverse)
{
    CZorPtr<IZorString> path;
    if (CZorPtr<IZorRc> rc = CheckedTablePath(table, path))
        return rc;
    const std::u16string_view pathText = XZorString::View(path);
    const CZorPtr<IZorDbDatabase> database = OpenDatabase();
    // A missing table is no error, and no other failure stops the write.
    (void)database->DeleteTable(pathText);

    CZorPtr<IZorDbTransaction> transaction;
    if (CZorPtr<IZorRc> rc = database->BeginTransaction(&transaction))
        return rc;
    // The insert reads its two parameters anew at every execution.
    const auto date = ZorNew<CZorStringV>();
    const auto value = ZorNew<CZorStringV>();
    XZorArray::Builder parameterBuilder;
    XZorArray::New(parameterBuilder);
    XZorArray::Append(parameterBuilder, date->AsBase());
    XZorArray::Append(parameterBuilder, value->AsBase());
    CZorPtr<IZorArray> parameters;
    XZorArray::Freeze(parameterBuilder, parameters);
    CZorPtr<IZorDbStatement> insert;
    if (CZorPtr<IZorRc> rc = transaction->PrepareInsert(pathText, parameters.Get(), insert))
        return rc;

    // A null rows array writes an empty table, which is still committed.
    const uint64_t count = rows ? rows->GetCount() : 0;
    for (uint64_t k = 0; k < count; ++k) {
        // Example: with reverse and a count of 3, the rows go in as 2, 1, 0.
        const auto row = ZorArrayGetAs<IZorArray>(rows, reverse ? count - 1 - k : k);
        if (row) {
            CopyCell(row.Get(), 0, date.Get());
            CopyCell(row.Get(), 1, value.Get());
        } else {
            // A row that is not an array still inserts one line, with an empty date and value.
            ZOR_TRACE();
            date->Resize(0);
            value->Resize(0);
        }
        if (CZorPtr<IZorRc> rc = insert->Execute(nullptr)) {
            // A failed rollback is returned instead of the insert's failure.
            if (CZorPtr<IZorRc> rollback = transaction->Rollback())
                return rollback;
            return rc;
        }
    }
    return transaction->Commit();
}
