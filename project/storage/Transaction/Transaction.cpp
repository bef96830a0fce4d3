/*
 * Keeps each table's pending rows as one growing byte buffer in pending_, keyed by table name,
 * with pendingBytes_ as a running total of their sizes. Statements prepared here append formatted
 * rows through AppendRowBytes; Commit walks the map and appends each buffer to its table's file
 * through WriteTable, while Rollback empties the map. GetPendingBytes recounts the buffers and
 * traces when the running total has drifted from that sum.
 */
#include "project/storage/Transaction/Transaction.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/Session/TableName.h"
#include "project/storage/Statements/Insert.h"

#include <cstring>
#include <string>

CZorDbCsvTransaction::CZorDbCsvTransaction(IZorDbCsvSession* session) : session_(session)
{
    XZorObjectMap::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMapV::Freeze(b, pending_);
}

CZorPtr<IZorRc> CZorDbCsvTransaction::Prepare(std::u16string_view statement, IZorArray* parameters,
                                              CZorPtr<IZorDbStatement>& out)
{
    // Every statement text goes to the insert statement's Prepare, with this transaction as the
    // place its rows are appended.
    return CZorDbCsvStatementInsert::Prepare(session_.Get(), this, statement, parameters, out);
}

CZorPtr<IZorRc> CZorDbCsvTransaction::PrepareInsert(std::u16string_view table, IZorArray* parameters,
                                                    CZorPtr<IZorDbStatement>& out)
{
    // Example: table T gives the statement text "Insert T".
    std::u16string statement(u"Insert ");
    statement.append(table);
    auto rc = Prepare(statement, parameters, out);
    if (rc)
        ZOR_TRACE();
    return rc;
}

CZorPtr<IZorRc> CZorDbCsvTransaction::AppendRowBytes(IZorString* table, const void* bytes, uint64_t count)
{
    // A null name, or one that ZorDbCsvCheckTableName answers with a nonzero result, returns
    // success without storing anything.
    if (!table || ZorDbCsvCheckTableName(XZorString::View(table), 0)) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBase> found;
    pending_->Get(found, table, nullptr);
    auto rows = CZorPtr<IZorBufferV>::Query(found);
    // The first append to a table creates its buffer, even for zero bytes, which makes the table
    // part of the next commit.
    if (!rows) {
        rows = CZorPtr<IZorBufferV>(ZorNew<CZorBufferV>().Get());
        pending_->Set(table, rows.Get());
    }
    if (count != 0) {
        const uint64_t size = rows->GetSize();
        // Example: with 10 bytes pending and 5 appended, the buffer is resized to 15 and the new
        // bytes are copied at offset 10.
        unsigned char* data = rows->Resize(size + count);
        std::memcpy(data + size, bytes, static_cast<size_t>(count));
        pendingBytes_ += count;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvTransaction::WriteTable(IZorString* table, IZorBuffer* rows)
{
    const std::u16string path = ZorDbCsvTablePath(*session_, XZorString::View(table));
    CZorPtr<IZorBinaryStreamO> file;
    if (auto rc = ZorWinOpenFileForWriting(true, path.c_str(), file))
        return rc;
    const auto properties = CZorPtr<IZorFileStreamProperties>::Query(file);
    if (!properties) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("Transaction.cpp:FileProperties"), ZorErrInvalidCall, 0, path.c_str());
    }
    // Writing starts at the current end of the file, so the rows already in it stay.
    if (auto rc = properties->SeekEnd(0))
        return rc;
    if (session_->HasHeaderRow()) {
        uint64_t size = 0;
        if (auto rc = properties->GetSize(size))
            return rc;
        // The header line of a new table: one blank cell.
        if (size == 0) {
            if (auto rc = file->Write(" \r\n", 3))
                return rc;
        }
    }
    return file->Write(rows->GetData(), rows->GetSize());
}

CZorPtr<IZorRc> CZorDbCsvTransaction::Commit()
{
    CZorPtr<IZorObjectMapCursor> cursor;
    pending_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        const auto rows = CZorPtr<IZorBufferV>::Query(value);
        if (!rows)
            continue;
        // Setting the value of a present key leaves the cursor's place alone.
        pending_->Set(key.Get(), nullptr);
        const uint64_t size = rows->GetSize();
        // A running total smaller than one buffer is traced and clamped, so the subtraction cannot
        // wrap below zero.
        if (pendingBytes_ < size) {
            ZOR_TRACE();
            pendingBytes_ = size;
        }
        // Subtracted before the write; a failed write adds the size back along with the rows.
        pendingBytes_ -= size;
        const auto table = CZorPtr<IZorString>::Query(key);
        if (auto rc = WriteTable(table.Get(), rows.Get())) {
            // Kept, so that the same commit can be tried again once the
            // file is free.
            pending_->Set(key.Get(), rows.Get());
            pendingBytes_ += size;
            return rc;
        }
    }
    // Keys left without rows are removed only here, once every table has been written.
    pending_->Clear();
    pendingBytes_ = 0;
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvTransaction::Rollback()
{
    pending_->Clear();
    pendingBytes_ = 0;
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvTransaction::GetPendingBytes(uint64_t& count)
{
    uint64_t sum = 0;
    CZorPtr<IZorObjectMapCursor> cursor;
    pending_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        // Entries without a buffer are skipped, so only uncommitted rows are counted.
        if (const auto rows = CZorPtr<IZorBuffer>::Query(value))
            sum += rows->GetSize();
    }
    if (sum != pendingBytes_)
        ZOR_TRACE();
    count = sum;
    return nullptr;
}
