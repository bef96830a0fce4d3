/*
 * Implements the storage key. Its id is fixed at creation and its object can be swapped freely,
 * while a link to the store it was detached from ties the key's death to freeing the id there.
 */
#include "project/storage/Key/Key.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"

CZorStnKey::~CZorStnKey()
{
    // Only a key still linked to a store frees its id; a reattached key has already dropped the
    // link.
    if (detachedFrom_) {
        detachedFrom_->ForgetDetachedId(id_);
        detachedFrom_.Reset();
    }
    object_.Reset();
}

int64_t CZorStnKey::Compare(IZorClassId* other)
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    const auto that = CZorPtr<IZorStxKey>::Query(other);
    // Both tests are needed: a matching class id alone does not prove that GetId can be asked.
    if (!id || id->GetClassId() != kClassId || !that) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    return ZorComparable::CompareUnsigned(id_, that->GetId());
}

CZorPtr<IZorRc> CZorStnKey::GetObject(CZorPtr<IZorBase>& out)
{
    out = object_;
    return nullptr;
}

CZorPtr<IZorRc> CZorStnKey::SetObject(IZorBase* object)
{
    object_.Assign(object);
    return nullptr;
}

CZorPtr<IZorRc> CZorStnKey::Reattach()
{
    if (!detachedFrom_) {
        ZOR_TRACE();
        return nullptr;
    }
    // The store may be held by this link alone.
    const CZorPtr<IZorStxStorage> storage = detachedFrom_;
    storage->ReattachKey(this);
    // Once the link is dropped, the key counts as detached only if its id is the sentinel.
    detachedFrom_.Reset();
    return nullptr;
}

bool CZorStnKey::IsDetached()
{
    // Detached either by carrying the sentinel id itself or by a live link to a store.
    return id_ == ZorStnDetachedKeyId || detachedFrom_;
}

void CZorStnKey::ToText(CZorPtr<IZorString>& out)
{
    XZorString::Builder b;
    XZorString::New(b);
    // The id is written in unsigned decimal, so 42 gives "42".
    XZorString::Format(b, u"%I64u", id_);
    XZorString::Freeze(b, out);
}

void CZorStnKey::SetDetachedFrom(IZorStxStorage* storage)
{
    detachedFrom_.Assign(storage);
}

CZorPtr<IZorRc> CZorStnKey::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(IsDetached() ? ZorStnDetachedKeyId : id_))
        return ZorRcStack(0x6b954405ad49a421, rc);
    return nullptr;
}
