/*
 * Executes by building a result set over the bytes given at construction; no file is read.
 */
#include "project/storage/Statements/SelectFromBuffer.h"

#include "project/storage/Statements/Select.h"

CZorPtr<IZorRc> CZorDbCsvStatementSelectFromBuffer::Execute(CZorPtr<IZorDbResultSet>* out)
{
    if (out)
        out->Reset();
    CZorPtr<IZorDbResultSet> rows;
    if (auto rc = ZorDbCsvNewResultSet(session_.Get(), bytes_.Get(), rows))
        return rc;
    if (out)
        *out = std::move(rows);
    return nullptr;
}
