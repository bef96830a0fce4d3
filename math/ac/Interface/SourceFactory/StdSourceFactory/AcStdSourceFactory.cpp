/*
 * Implements the standard source collection. Add appends to two growable arrays kept in step, and
 * GetCursor hands a cursor frozen copies of both. Serialize and Load write and read the name,
 * objects and texts as three objects, in that order. Load builds a fresh collection from the
 * stored name, then swaps in the stored arrays, checking each object's type before the next read.
 */
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceCursor.h"

static_assert(CZorClassLoader<CZorAcStdSourceFactory>::kClassId == 0x1e4e99715dd275c8);

namespace {

constexpr uint64_t kSiteWriteName = 0x42c242fe34f5caf7;
constexpr uint64_t kSiteWriteObjects = 0x97ffc2b47961a774;
constexpr uint64_t kSiteWriteTexts = 0xa69d7dd4f7c05d74;
constexpr uint64_t kSiteReadName = 0xd37a5f18a7756e7;
constexpr uint64_t kSiteReadObjects = 0xb9955c940fc12a78;
constexpr uint64_t kSiteReadTexts = 0x13acbb8e79273179;
constexpr uint64_t kSiteNameNotString = 0xafab8c0419b45923;
constexpr uint64_t kSiteObjectsNotArray = 0x7ceb69156527a400;
constexpr uint64_t kSiteTextsNotArray = 0xde46fd60ddb810d9;

CZorPtr<IZorArrayV> NewGrowable()
{
    return ZorNew<CZorArrayV>();
}

// The copy is built in a builder and then frozen, so a cursor walks a fixed array that later Add
// calls cannot lengthen.
CZorPtr<IZorArray> Snapshot(IZorArray* array)
{
    XZorArray::Builder b;
    XZorArray::Copy(b, array);
    CZorPtr<IZorArray> copy;
    XZorArray::Freeze(b, copy);
    return copy;
}

} // namespace

CZorAcStdSourceFactory::CZorAcStdSourceFactory(const char16_t* name)
    : name_(XZorString::Of(name)), objects_(NewGrowable()), texts_(NewGrowable())
{
}

CZorAcStdSourceFactory::CZorAcStdSourceFactory(IZorString* name)
    : name_(name ? CZorPtr<IZorString>(name) : XZorString::Of(u"")), objects_(NewGrowable()), texts_(NewGrowable())
{
}

void CZorAcStdSourceFactory::GetCursor(CZorPtr<IZorAcSourceCursor>& out)
{
    out = ZorNew<CZorAcStdSourceCursor>(Snapshot(objects_.Get()).Get(), Snapshot(texts_.Get()).Get());
}

void CZorAcStdSourceFactory::Add(IZorBase* source, IZorString* text)
{
    // Both arrays grow by one element per call, so element i of objects is the source of text i. A
    // null text is still appended, and it reaches the cursor as a null text.
    objects_->Append(source);
    texts_->Append(text);
}

CZorPtr<IZorRc> CZorAcStdSourceFactory::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(kSiteWriteName, rc);
    if (auto rc = out.WriteObject(objects_.Get()))
        return ZorRcStack(kSiteWriteObjects, rc);
    if (auto rc = out.WriteObject(texts_.Get()))
        return ZorRcStack(kSiteWriteTexts, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorAcStdSourceFactory::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorBase> read;
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(kSiteReadName, rc);
    const auto name = CZorPtr<IZorString>::Query(read);
    if (!name) {
        ZOR_TRACE();
        return ZorRcNew(kSiteNameNotString, ZorErrBadData);
    }
    // The fresh collection starts with empty growable arrays, which the arrays read below replace.
    const auto loaded = ZorNew<CZorAcStdSourceFactory>(name.Get());

    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(kSiteReadObjects, rc);
    // A stored null is an empty objects array: every item's source is null.
    if (read) {
        // QueryFrom leaves objects_ null when the stored object is not an IZorArrayV, and the next
        // check reports that as bad data.
        loaded->objects_.QueryFrom(read);
        if (!loaded->objects_) {
            ZOR_TRACE();
            return ZorRcNew(kSiteObjectsNotArray, ZorErrBadData);
        }
    }

    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(kSiteReadTexts, rc);
    // Texts has no null form: a stored null fails this check just as an object of the wrong type
    // does.
    loaded->texts_.QueryFrom(read);
    if (!loaded->texts_) {
        ZOR_TRACE();
        return ZorRcNew(kSiteTextsNotArray, ZorErrBadData);
    }
    out.Assign(loaded->AsBase());
    return nullptr;
}
