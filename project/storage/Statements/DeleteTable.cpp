/*
 * Executes a DeleteTable statement by deleting its table file; a failed delete comes back stacked
 * under this site's id.
 */
#include "project/storage/Statements/DeleteTable.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/FileFunctions.h"

CZorPtr<IZorRc> CZorDbCsvStatementDeleteTable::Execute(CZorPtr<IZorDbResultSet>* out)
{
    if (out)
        out->Reset();
    if (auto rc = ZorWinDeleteFile(path_.c_str()))
        return ZorRcStack(0xd0875457876c3b33, rc);
    return nullptr;
}
