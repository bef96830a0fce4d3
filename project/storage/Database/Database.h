// The CSV database: a folder in which every table is one 8-bit text file,
// driven by a small statement language. The database and its session are
// immutable and keep no file open, so several threads may share them.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/ResultSet/ResultSet.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/Statement.h"
#include "project/storage/Transaction/TransactionInterfaces.h"

#include <cstdint>
#include <string_view>

struct IZorDbDatabase : IZorBase {
    ZOR_INTERFACE(IZorDbDatabase, IZorBase, 0xfd58451455d79168)

    // A new, empty transaction; out may be null. Never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> BeginTransaction(CZorPtr<IZorDbTransaction>* out) = 0;
    // "Select * from " + table, "SelectFromBuffer" with one byte buffer as
    // its one parameter, or "DeleteTable " + table; the keywords in any
    // letter case. Inserts are prepared by a transaction only.
    [[nodiscard]] virtual CZorPtr<IZorRc> Prepare(std::u16string_view statement, IZorArray* parameters,
                                                  CZorPtr<IZorDbStatement>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SelectTable(std::u16string_view table, CZorPtr<IZorDbResultSet>& out) = 0;
    // A table that does not exist is deleted already.
    [[nodiscard]] virtual CZorPtr<IZorRc> DeleteTable(std::u16string_view table) = 0;
    // The table file's bytes, read as a select reads them and failing as it
    // fails; "SelectFromBuffer" over them gives the select's rows.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadTableBytes(std::u16string_view table, CZorPtr<IZorBuffer>& out) = 0;
    // The table file's last-write time in UTC, in whole milliseconds; with
    // a null out it only tests that the file can be opened for reading.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetTableTime(std::u16string_view table, CZorPtr<IZorTimestamp>* out) = 0;
};

class CZorDbCsvDatabase final : public CZorBaseImpl<CZorObject, IZorDbDatabase> {
public:
    static constexpr uint64_t kClassId = 0x763fa171debcdf51;

    explicit CZorDbCsvDatabase(IZorDbCsvSession* session) : session_(session) {}

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> BeginTransaction(CZorPtr<IZorDbTransaction>* out) override;
    [[nodiscard]] CZorPtr<IZorRc> Prepare(std::u16string_view statement, IZorArray* parameters,
                                          CZorPtr<IZorDbStatement>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> SelectTable(std::u16string_view table, CZorPtr<IZorDbResultSet>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> DeleteTable(std::u16string_view table) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadTableBytes(std::u16string_view table, CZorPtr<IZorBuffer>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetTableTime(std::u16string_view table, CZorPtr<IZorTimestamp>* out) override;

private:
    ~CZorDbCsvDatabase() override = default;

    CZorPtr<IZorDbCsvSession> session_;
};

// A database over the folder (expected to end with "/"). Touches no file and
// never fails: a missing folder shows only when a statement runs.
CZorPtr<IZorDbDatabase> ZorDbCsvOpenDatabase(const ZorDbCsvSessionParams& params, std::u16string_view folder);
