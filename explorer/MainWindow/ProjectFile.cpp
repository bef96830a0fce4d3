/*
 * Project file reading and writing that never succeed: reading first clears the output storage,
 * and both functions ignore their other arguments and return a bad-data return code from one site.
 */
#include "explorer/MainWindow/ProjectFile.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

CZorPtr<IZorRc> ZorUiExpReadProjectFile(const char16_t*, IZorIntegerMap*, const std::function<bool(uint64_t)>&,
                                        CZorPtr<IZorStnStorage>& out)
{
    out.Reset();
    return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NotYet"), ZorErrBadData);
}

CZorPtr<IZorRc> ZorUiExpWriteProjectFile(const char16_t*, uint64_t, IZorStnStorage*, const std::function<void()>&)
{
    return ZorRcNew(ZOR_SITE("ProjectFile.cpp:NotYet"), ZorErrBadData);
}
