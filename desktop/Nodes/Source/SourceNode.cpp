/*
 * Implements the formula-source leaf: its construction, its image, the pane it opens, a one-shot
 * compile error slot and its storage. Serialize and Load share StoredFields, so one field list in
 * one order drives both writing and reading: base node data, then the required text, then the
 * record end.
 */
#include "desktop/Nodes/Source/SourceNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/Source/SourceProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "math/ac/Compiler/Error/AccRc.h"

#include <tuple>

// Fails the build if the loader's id for this class differs from kQmdeNodeSourceLoaderId.
static_assert(CZorClassLoader<CQmdeNodeSource>::kClassId == kQmdeNodeSourceLoaderId);

CQmdeNodeSource::CQmdeNodeSource(IZorBase* nodeId, IZorString* label, IZorString* text)
    : CZorBaseImpl(nodeId, label, kImage)
{
    text_.Assign(text);
}

CQmdeNodeSource::~CQmdeNodeSource() = default;

uint64_t CQmdeNodeSource::GetImage(uint64_t stateWord)
{
    // Only bit 0 of the state word matters; for example, state 3 gives kSelectedImage and state 2
    // gives kImage.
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
    // The reset after the move leaves the slot empty whatever the move did, so a second take
    // returns null.
    compileError_.Reset();
}

auto CQmdeNodeSource::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("SourceNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("SourceNode.cpp:ReadBase")}},
        // A source always has its text; without it the record is damaged.
        ZorObjectField{text_, ZorWriteSite{ZOR_SITE("SourceNode.cpp:WriteText")},
                       ZorReadSite{ZOR_SITE("SourceNode.cpp:ReadText")},
                       ZorRequired::OneSite(ZOR_SITE("SourceNode.cpp:BadText"))},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("SourceNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("SourceNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeSource::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeSource::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // The loading constructor makes an empty node, and ZorLoadFields fills it from the stream
    // using the same field list that Serialize writes.
    const auto node = ZorNew<CQmdeNodeSource>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
