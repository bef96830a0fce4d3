// Small helpers shared by the formula tests: texts in and out of string
// objects, and the fields of a first-hand return code.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string>

namespace zor_ac_test {

inline std::u16string Str(const CZorPtr<IZorString>& s)
{
    return ZorTestText(s);
}

inline std::u16string TextOf(IZorAcFunction* function)
{
    CZorPtr<IZorString> text;
    function->Text(text);
    return Str(text);
}

struct RcFields {
    uint64_t site = 0;
    uint64_t errorId = 0;
    uint64_t extCode = 0;
    std::u16string note;
};

// The fields of a first-hand code; all zero for a passed-on one.
inline RcFields FieldsOf(IZorRc* rc)
{
    RcFields fields;
    if (const auto ex = CZorPtr<IZorRcEx>::Query(rc)) {
        fields.site = ex->GetSiteId();
        fields.errorId = ex->GetErrorId();
        fields.extCode = ex->GetExtCode();
        CZorPtr<IZorString> note;
        ex->GetNote(note);
        fields.note = Str(note);
    }
    return fields;
}

} // namespace zor_ac_test
