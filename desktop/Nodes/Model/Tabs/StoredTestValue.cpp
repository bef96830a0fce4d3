/*
 * Looks up a stored test value by variable name. With counts given, it keeps only integer indices
 * that fall inside that variable's count.
 */
#include "desktop/Nodes/Model/Tabs/StoredTestValue.h"

#include "core/common/Values/Integers.h"

namespace {

CZorPtr<IZorBase> ValueOf(IZorObjectMap* map, IZorBase* name)
{
    CZorPtr<IZorBase> value;
    if (map)
        map->Get(value, name, nullptr);
    return value;
}

} // namespace

CZorPtr<IZorBase> QmdeStoredTestValue(IZorObjectMap* stored, IZorBase* name, IZorObjectMap* counts)
{
    CZorPtr<IZorBase> kept = ValueOf(stored, name);
    if (!kept || !counts)
        return kept;
    const auto index = CZorPtr<IZorInteger>::Query(kept);
    const auto count = CZorPtr<IZorInteger>::Query(ValueOf(counts, name));
    // With a count of 3, stored indices 0, 1 and 2 are kept, while 3, -1, a non-integer value or a
    // name without a count all give null.
    if (index && count && index->GetValue() >= 0 && index->GetValue() < count->GetValue())
        return kept;
    return nullptr;
}
