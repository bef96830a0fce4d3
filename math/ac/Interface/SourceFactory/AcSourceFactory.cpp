/*
 * Computes the fingerprint shared by every standard source collection. A cursor walk folds each
 * item's text into one XZorCrc state, or a fixed word when the item has no text. The name is
 * folded last, and the state is then finalised into out.
 */
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/CRC/Crc.h"

#include <array>
#include <bit>

// Texts are folded as their units lie in memory, which is the little-endian
// form a fingerprint is defined over only on a little-endian host.
static_assert(std::endian::native == std::endian::little);

namespace {

void AddText(XZorCrc::State& state, IZorString* text) noexcept
{
    // Length + 1 units includes the terminating zero, which splits the texts apart: "ab" then "c"
    // folds as a b 0 c 0, while "a" then "bc" folds as a 0 b c 0.
    XZorCrc::Add(state, text->GetText(), (text->GetLength() + 1) * sizeof(char16_t));
}

} // namespace

CZorPtr<IZorRc> IZorAcStdSourceFactory::GetFingerprint(CZorPtr<IZorBlockInteger>& out)
{
    out.Reset();
    XZorCrc::State state = XZorCrc::NewState();
    CZorPtr<IZorAcSourceCursor> cursor;
    GetCursor(cursor);
    if (!cursor)
        ZOR_TRACE();
    for (bool more = static_cast<bool>(cursor); more;) {
        CZorPtr<IZorBase> source;
        CZorPtr<IZorString> text;
        if (auto rc = cursor->Next(more, source, text))
            return rc;
        if (!more)
            break;
        if (text) {
            AddText(state, text.Get());
        } else {
            const auto word = std::bit_cast<std::array<unsigned char, 8>>(kZorAcNoTextFingerprintWord);
            XZorCrc::Add(state, word.data(), word.size());
        }
    }
    CZorPtr<IZorString> name;
    GetName(name);
    if (name)
        AddText(state, name.Get());
    XZorCrc::Result(state, out);
    return nullptr;
}
