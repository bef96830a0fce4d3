// The visitor behind the tree services' Find functions: stops the walk at
// the first key whose object has the class id sought.
#pragma once

#include "core/common/Object/Ptr.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

class XQmdeTncGetNodeByClassId final : public XZorUiExpTreeControlEnum {
public:
    explicit XQmdeTncGetNodeByClassId(uint64_t classId) noexcept : classId_(classId) {}

    bool Visit(IZorStnKey* key) override;
    // Null when no visited key matched.
    CZorPtr<IZorStnKey> Found() const { return found_; }

private:
    uint64_t classId_;
    CZorPtr<IZorStnKey> found_;
};
