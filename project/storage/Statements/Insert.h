// "Insert" + table inside a transaction: each execution formats one row from
// the parameters and hands it to the transaction; nothing reaches a file
// before the transaction commits.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/Statement.h"
#include "project/storage/Transaction/TransactionInterfaces.h"

#include <string_view>

// Error id of a text that is no insert statement.
inline constexpr uint64_t ZorDbCsvErrNotInsert = 0xdb710f4a;

class CZorDbCsvStatementInsert final : public CZorBaseImpl<CZorObject, IZorDbStatement> {
public:
    static constexpr uint64_t kClassId = 0x121cba1827a6773e;

    // The parameters may be null: every execution then adds an empty row.
    CZorDbCsvStatementInsert(IZorDbCsvSession* session, IZorDbCsvTransaction* transaction, IZorString* table,
                             IZorArray* parameters)
        : session_(session), transaction_(transaction), table_(table), parameters_(parameters)
    {
    }

    // Recognizes the statement text and, for a table name that stays in the
    // folder, makes the statement.
    [[nodiscard]] static CZorPtr<IZorRc> Prepare(IZorDbCsvSession* session, IZorDbCsvTransaction* transaction,
                                                 std::u16string_view statement, IZorArray* parameters,
                                                 CZorPtr<IZorDbStatement>& out);

    uint64_t GetClassId() override { return kClassId; }

    // *out is released and left null.
    [[nodiscard]] CZorPtr<IZorRc> Execute(CZorPtr<IZorDbResultSet>* out) override;

private:
    ~CZorDbCsvStatementInsert() override = default;

    CZorPtr<IZorDbCsvSession> session_;
    // Rows executed after a commit go into the same transaction again.
    CZorPtr<IZorDbCsvTransaction> transaction_;
    CZorPtr<IZorString> table_;
    CZorPtr<IZorArray> parameters_;
};
