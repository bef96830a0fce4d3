// Checks on failures handed back by serializers and loaders: the error id at
// the core of the chain and the site of its outermost link, or the exact
// fields of a first-hand code.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"
#include "platform/Text/CodePage.h"
#include "platform/Text/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string ZorRcTextUtf8(const CZorPtr<IZorRc>& rc)
{
    return rc ? zor::platform::Utf16ToUtf8(ZorRcText(rc.Get())) : std::string("success");
}

// The site of the outermost link of a chain ("/From:<site>;"), 0 for none.
inline uint64_t ZorRcOuterSite(const CZorPtr<IZorRc>& rc)
{
    const std::string text = ZorRcTextUtf8(rc);
    const size_t at = text.rfind("/From:");
    if (at == std::string::npos)
        return 0;
    return std::stoull(text.substr(at + 6), nullptr, 16);
}

// rc failed with errorId at its core and was passed on last by `site`.
inline ::testing::AssertionResult FailedAt(const CZorPtr<IZorRc>& rc, uint64_t site, uint64_t errorId)
{
    if (!rc)
        return ::testing::AssertionFailure() << "succeeded";
    const std::string text = ZorRcTextUtf8(rc);
    if (rc->GetErrorId() != errorId)
        return ::testing::AssertionFailure() << text << " has another error id";
    const std::string link = zor::platform::Utf16ToUtf8(zor::platform::Format(u"/From:%I64X;", site));
    if (!text.ends_with(link))
        return ::testing::AssertionFailure() << text << " does not end with " << link;
    return ::testing::AssertionSuccess();
}

// rc is a first-hand code with exactly this site, error id and extended code.
inline ::testing::AssertionResult FailedWith(const CZorPtr<IZorRc>& rc, uint64_t site, uint64_t errorId,
                                             uint64_t extCode)
{
    if (!rc)
        return ::testing::AssertionFailure() << "succeeded";
    const std::string text = ZorRcTextUtf8(rc);
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    if (!ex)
        return ::testing::AssertionFailure() << text << " is passed on, not first-hand";
    if (ex->GetSiteId() != site || ex->GetErrorId() != errorId || ex->GetExtCode() != extCode)
        return ::testing::AssertionFailure() << text;
    return ::testing::AssertionSuccess();
}

// The note of a first-hand code, empty when there is none.
inline std::u16string NoteOf(const CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorString> note;
    if (const auto ex = CZorPtr<IZorRcEx>::Query(rc))
        ex->GetNote(note);
    return std::u16string(XZorString::View(note));
}
