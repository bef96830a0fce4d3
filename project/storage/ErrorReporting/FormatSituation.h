// Failures that the user is told about in words of their own rather than as
// a bare return code: a settings change that could not be saved, and an
// example project that could not be opened.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

inline constexpr uint64_t QmxxSituationSaveSettings = 0xcab01cebbe8abf75;
inline constexpr uint64_t QmxxSituationOpenExample = 0x42d5deec05a543c;

// Filled by QmxxFormatSituation; the caller sets the code and leaves the
// texts null.
struct QmxxSituation {
    CZorPtr<IZorString> caption;
    CZorPtr<IZorString> text;
    uint64_t code = 0;
};

// Fills caption and text for the situation's code and answers true. Only a
// first-hand return code tells its error id and note; a passed-on one (or
// null) gives the generic text. An unknown code is traced, leaves the record
// as it was and answers false.
bool QmxxFormatSituation(QmxxSituation& situation, IZorRc* rc);
