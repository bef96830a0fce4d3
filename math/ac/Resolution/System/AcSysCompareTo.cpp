/*
 * Implements CompareFormulas by collecting the two labelled arguments into operators, ordering
 * them with ZorComparable::Compare and wrapping that order as a real constant.
 */
#include "math/ac/Resolution/System/AcSysCompareTo.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <string_view>

CZorPtr<IZorRc> CZorAcSysCompareTo::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!arguments)
        return ZorAccRcNew(kMissingFirstSite, ZorAccErrorCode::kArgumentsNumber, u"Object1");

    CZorPtr<IZorAcOperator> first;
    CZorPtr<IZorAcOperator> second;
    CZorPtr<IZorObjectMapCursor> cursor;
    arguments->NewCursor(cursor);
    // Each map entry needs a key whose text is not empty, and any label other than the two formula
    // labels stops the loop with an error naming it.
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        const auto label = CZorPtr<IZorString>::Query(key);
        const std::u16string_view text = XZorString::View(label);
        if (text.empty())
            return ZorAccRcNew(kUnlabelledSite, ZorAccErrorCode::kUnknownArgumentLabel);
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        // A value that does not query as an operator leaves its slot null and is reported below as
        // a missing object.
        if (text == u"Formula1")
            first.QueryFrom(value);
        else if (text == u"Formula2")
            second.QueryFrom(value);
        else
            return ZorAccRcNew(kUnknownLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
    }
    if (!first)
        return ZorAccRcNew(kMissingFirstSite, ZorAccErrorCode::kArgumentsNumber, u"Object1");
    if (!second)
        return ZorAccRcNew(kMissingSecondSite, ZorAccErrorCode::kArgumentsNumber, u"Object2");

    const int64_t order = ZorComparable::Compare(first.Get(), second.Get());
    // The signed order becomes a double, so equal formulas give 0.0 and the sign carries the
    // direction.
    out = ZorAcMakeRealConstant(static_cast<double>(order));
    return nullptr;
}
