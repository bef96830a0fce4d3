// Reading the argument map that the resolver hands to a procedure.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"

#include <string_view>

// Calls visit(label, value) for every entry in the map's order until it
// returns a code, and returns that code. The unlabelled argument comes with
// a null label; so does a key that is no string, which the resolver never
// makes (traced). A null map has no entries.
template <class Visit>
[[nodiscard]] CZorPtr<IZorRc> ZorAcForEachArgument(IZorObjectMap* arguments, Visit&& visit)
{
    if (!arguments)
        return nullptr;
    CZorPtr<IZorObjectMapCursor> cursor;
    arguments->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        const auto label = CZorPtr<IZorString>::Query(key);
        if (key && !label)
            ZOR_TRACE();
        if (CZorPtr<IZorRc> rc = visit(label.Get(), value.Get()))
            return rc;
    }
    return nullptr;
}

inline bool ZorAcLabelIs(IZorString* label, std::u16string_view text) noexcept
{
    return label && XZorString::View(label) == text;
}

// The argument's label for a failure that names it; null for none.
inline const char16_t* ZorAcLabelText(IZorString* label) noexcept
{
    return label ? label->GetText() : nullptr;
}
