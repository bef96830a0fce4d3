// A statement bound when it was prepared; executing it does the work.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "project/storage/ResultSet/ResultSet.h"

#include <cstdint>

struct IZorDbStatement : IZorBase {
    ZOR_INTERFACE(IZorDbStatement, IZorBase, 0xa6307d87dddaabcf)

    // Whatever *out held is released first; with a null out the statement
    // still runs and its result is dropped. Statements that give no rows
    // leave *out null.
    [[nodiscard]] virtual CZorPtr<IZorRc> Execute(CZorPtr<IZorDbResultSet>* out) = 0;
};
