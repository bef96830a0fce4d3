// The items of a source collection in the order a compile reads them: each
// item's source object (the node id a compile error names) and its text.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qmde_test {

inline std::vector<std::pair<CZorPtr<IZorBase>, std::u16string>> SourceItems(IZorAcStdSourceFactory* sources)
{
    std::vector<std::pair<CZorPtr<IZorBase>, std::u16string>> out;
    CZorPtr<IZorAcSourceCursor> cursor;
    sources->GetCursor(cursor);
    for (;;) {
        bool more = false;
        CZorPtr<IZorBase> source;
        CZorPtr<IZorString> text;
        EXPECT_FALSE(cursor->Next(more, source, text));
        if (!more)
            return out;
        out.emplace_back(source, ZorTestText(text));
    }
}

} // namespace qmde_test
