// The kind table of the special source node: a kind id to its tab object,
// and the kinds' panel templates.
//
// Each kind is a class CQmdeSpecialTab<Kind> on CQmdeSpecialTabBase in its
// own files, desktop/Nodes/Special/Kinds/<Kind>Tab.{h,cpp}, with
//     static CZorPtr<IQmdeNodeSpecialTab> Create(IZorStnKey* key, IZorCompatibleParams* settings);
//     static void AddResources(zor::platform::ui::HINSTANCE instance);
// and its row of kKinds in SpecialClassFactory.cpp names those two.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

// The tab of the kind over the key (null for a tab that only generates
// text); a null bag gives the kind's defaults. Null for an unknown kind.
CZorPtr<IQmdeNodeSpecialTab> CreateSpecialTab(IZorStnKey* key, uint64_t kind, IZorCompatibleParams* settings);

// Every kind's template, the "Source Code" tab's and the node's menu, added to the module's resources once.
void QmdeAddSpecialResources(zor::platform::ui::HINSTANCE instance);
