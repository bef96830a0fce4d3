// Series tables of the CSV database: the download cache, the CSV database
// folder and the self-test folder each hold one table per series, one
// (date, value) row per point. A storage object lives for one operation on
// its caller's stack.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "project/storage/Database/Database.h"

#include <cstdint>
#include <string_view>

// Which settings folder a storage object works in.
inline constexpr int32_t QmxxStorageDownloadCache = 1;
inline constexpr int32_t QmxxStorageCsvDatabase = 2;
inline constexpr int32_t QmxxStorageSelfTest = 3;

// Collects (date, value) rows for WriteRows; appends are amortised.
class QmxxSeriesRows {
public:
    QmxxSeriesRows();
    void Append(IZorString* date, IZorString* value);
    // The rows so far; the collector is empty after.
    void Freeze(CZorPtr<IZorArray>& out);

private:
    CZorPtr<IZorArrayV> rows_;
};

class XQmxxCsvTimeSeriesStorage {
public:
    // subFolder is appended to the kind's folder; callers end it with "/".
    XQmxxCsvTimeSeriesStorage(int32_t kind, std::u16string_view subFolder);
    virtual ~XQmxxCsvTimeSeriesStorage();
    XQmxxCsvTimeSeriesStorage(const XQmxxCsvTimeSeriesStorage&) = delete;
    XQmxxCsvTimeSeriesStorage& operator=(const XQmxxCsvTimeSeriesStorage&) = delete;

    // A database over the kind's folder + the sub-folder ("EST", ",", header
    // row, year-month-day). Touches no file.
    virtual CZorPtr<IZorDbDatabase> OpenDatabase();
    // The table name, or prefix + "/" + name when a prefix is set.
    virtual CZorPtr<IZorString> TablePath(std::u16string_view table);

    // mode 1 reads the logarithms of the values. Either out may be null; the
    // series is read first, then the table file's time. A table name that
    // would leave the folder fails with ZorErrInvalidCall before any file
    // is touched; a missing table with ZorErrFileNotFound.
    [[nodiscard]] CZorPtr<IZorRc> ReadSeries(uint32_t mode, std::u16string_view table,
                                             CZorPtr<IZorLabTableFunction>* series,
                                             CZorPtr<IZorTimestamp>* tableTime);
    // Replaces the table by the rows (each an array of two strings, date and
    // value), walked backwards when reverse is set. An empty array leaves no
    // table. A failed write may leave the table deleted.
    [[nodiscard]] CZorPtr<IZorRc> WriteRows(std::u16string_view table, IZorArray* rows, bool reverse);

    // No present caller sets one.
    void SetPrefix(IZorString* prefix) { prefix_.Assign(prefix); }

private:
    // The table path after the check that keeps it inside the folder.
    [[nodiscard]] CZorPtr<IZorRc> CheckedTablePath(std::u16string_view table, CZorPtr<IZorString>& out);

    CZorPtr<IZorString> subFolder_;
    CZorPtr<IZorString> prefix_;
    int32_t kind_;
};
