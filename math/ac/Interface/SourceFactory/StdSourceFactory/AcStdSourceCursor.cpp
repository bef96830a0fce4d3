/*
 * Walks the items of a standard collection by one position index. Each Next reads the text at that
 * index, reads the source too when an objects array exists, and then advances.
 */
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceCursor.h"

#include "core/common/Object/Tracer.h"

CZorAcStdSourceCursor::CZorAcStdSourceCursor(IZorArray* objects, IZorArray* texts)
    : objects_(objects), texts_(texts)
{
    if (!texts)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorAcStdSourceCursor::Next(bool& more, CZorPtr<IZorBase>& source, CZorPtr<IZorString>& text)
{
    const uint64_t count = texts_ ? texts_->GetCount() : 0;
    more = position_ < count;
    if (!more) {
        source.Reset();
        text.Reset();
        return nullptr;
    }
    text = ZorArrayGetAs<IZorString>(texts_.Get(), position_);
    // Source is emptied first, so a missing objects array leaves it null instead of whatever the
    // caller passed in.
    source.Reset();
    if (objects_)
        objects_->Get(source, position_);
    ++position_;
    return nullptr;
}

CZorAcStdSourceCursor* CZorAcStdSourceCursor::Of(IZorBase* object) noexcept
{
    auto* id = object ? static_cast<IZorClassId*>(object->QueryInterface(IZorClassId::kIid)) : nullptr;
    if (!id || id->GetClassId() != kClassId)
        return nullptr;
    return static_cast<CZorAcStdSourceCursor*>(CZorObject::FromClassId(id));
}
