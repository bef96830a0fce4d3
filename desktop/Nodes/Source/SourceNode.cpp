#include "desktop/Nodes/Source/SourceNode.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "desktop/Nodes/Source/SourceProperty.h"
#include "math/ac/Compiler/Error/AccRc.h"

static_assert(CZorClassLoader<CQmdeNodeSource>::kClassId == kQmdeNodeSourceLoaderId);

CQmdeNodeSource::CQmdeNodeSource(IZorBase* nodeId, IZorString* label, IZorString* text)
    : CZorBaseImpl(nodeId, label, kImage)
{
    text_.Assign(text);
}

CQmdeNodeSource::~CQmdeNodeSource() = default;

uint64_t CQmdeNodeSource::GetImage(uint64_t stateWord)
{
    return (stateWord & 1) != 0 ? kSelectedImage : kImage;
}

void CQmdeNodeSource::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    auto property = ZorNew<CQmdeNodeSourceProperty>(this);
    out.Assign(static_cast<IZorUiExpProperty*>(property.Get()));
}

void CQmdeNodeSource::SetCompileError(IZorBase* error)
{
    compileError_.QueryFrom(error);
}

void CQmdeNodeSource::TakeCompileError(CZorPtr<IZorAccRc>& out)
{
    out = std::move(compileError_);
    compileError_.Reset();
}

CZorPtr<IZorRc> CQmdeNodeSource::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("SourceNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteObject(text_.Get()))
        return ZorRcStack(ZOR_SITE("SourceNode.cpp:WriteText"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("SourceNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeSource::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeSource>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("SourceNode.cpp:ReadBase"), rc);
    // A source always has its text; without it the record is damaged.
    constexpr uint64_t kBadTextSite = ZOR_SITE("SourceNode.cpp:BadText");
    if (auto rc = QmrtReadRequiredObject(in, registry, ZOR_SITE("SourceNode.cpp:ReadText"), kBadTextSite, kBadTextSite,
                                         node->text_))
        return rc;
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("SourceNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IQmdeNodeSource*>(node.Get()));
    return nullptr;
}
