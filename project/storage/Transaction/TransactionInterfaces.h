// Rows reach a table only through a transaction: executed inserts collect
// formatted rows per table in memory, and Commit appends each table's rows to
// its file in one write. A transaction and its statements belong to one
// thread at a time.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "project/storage/Statements/Statement.h"

#include <cstdint>
#include <string_view>

struct IZorDbTransaction : IZorBase {
    ZOR_INTERFACE(IZorDbTransaction, IZorBase, 0x2a6e5ce2a9b4dbb9)

    // "Insert" + blanks or tabs + table; one parameter per cell, read anew
    // at every execution. out is emptied first and filled only on success.
    [[nodiscard]] virtual CZorPtr<IZorRc> Prepare(std::u16string_view statement, IZorArray* parameters,
                                                  CZorPtr<IZorDbStatement>& out) = 0;
    // Prepare of "Insert " + table.
    [[nodiscard]] virtual CZorPtr<IZorRc> PrepareInsert(std::u16string_view table, IZorArray* parameters,
                                                        CZorPtr<IZorDbStatement>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Commit() = 0;
    // Drops every pending row; never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> Rollback() = 0;
    // Bytes of the rows not yet committed.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPendingBytes(uint64_t& count) = 0;
};

// The insert statement's way into its transaction.
struct IZorDbCsvTransaction : IZorBase {
    ZOR_INTERFACE(IZorDbCsvTransaction, IZorBase, 0xefaf75e181e59338)

    // Appends the bytes to the table's pending rows; zero bytes still make
    // the table part of the next commit. Never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> AppendRowBytes(IZorString* table, const void* bytes, uint64_t count) = 0;
};
