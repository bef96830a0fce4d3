// The CSV database's transaction: formatted rows wait here per table, told
// apart by the table name's exact text, until Commit appends them to their
// files or Rollback drops them. Releasing a transaction with rows pending
// drops them too; nothing is committed implicitly.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Transaction/TransactionInterfaces.h"

#include <cstdint>

class CZorDbCsvTransaction final : public CZorBaseImpl<CZorObject, IZorDbTransaction, IZorDbCsvTransaction> {
public:
    static constexpr uint64_t kClassId = 0x4d82f37d5fc8c2c7;

    explicit CZorDbCsvTransaction(IZorDbCsvSession* session);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Prepare(std::u16string_view statement, IZorArray* parameters,
                                          CZorPtr<IZorDbStatement>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> PrepareInsert(std::u16string_view table, IZorArray* parameters,
                                                CZorPtr<IZorDbStatement>& out) override;
    // Each table's rows go to the end of its file in one write, the file
    // held alone meanwhile; a new file of a header-row session first gets
    // the header line " \r\n". A table whose file cannot be opened or
    // written keeps its rows for a later commit (a row written in part may
    // remain in the file), and Commit stops there with that failure; tables
    // written before it stay written.
    [[nodiscard]] CZorPtr<IZorRc> Commit() override;
    [[nodiscard]] CZorPtr<IZorRc> Rollback() override;
    [[nodiscard]] CZorPtr<IZorRc> GetPendingBytes(uint64_t& count) override;

    // A name that would leave the folder is traced and its rows dropped;
    // the insert statement refuses such names before they get here.
    [[nodiscard]] CZorPtr<IZorRc> AppendRowBytes(IZorString* table, const void* bytes, uint64_t count) override;

private:
    ~CZorDbCsvTransaction() override = default;

    // Appends one table's rows to its file.
    [[nodiscard]] CZorPtr<IZorRc> WriteTable(IZorString* table, IZorBuffer* rows);

    // Table name → the rows not yet committed (IZorBufferV); a committed
    // table keeps its key without rows until the commit ends.
    CZorPtr<IZorObjectMapV> pending_;
    CZorPtr<IZorDbCsvSession> session_;
    uint64_t pendingBytes_ = 0;
};
