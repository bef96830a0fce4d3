// IQmdeProjectSettings: what a project keeps beside its node tree: the
// expanded and selected nodes of its last save, the explorer's layout bag and
// whether background execution is on for it. Changes are not undoable.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorArray;
struct IZorCompatibleParams;
struct IZorStnKey;

struct IQmdeProjectSettings : IZorBase {
    ZOR_INTERFACE(IQmdeProjectSettings, IZorBase, 0x32942389d3cfbaa4)

    // The keys of the expanded nodes, or null.
    virtual void GetOpenItems(CZorPtr<IZorArray>& out) = 0;
    // Each setter keeps what it is given as its interface; anything else,
    // null included, clears the field.
    virtual void SetOpenItems(IZorBase* items) = 0;
    // The explorer's layout bag, handed back as it was given, or null.
    virtual void GetLayout(CZorPtr<IZorCompatibleParams>& out) = 0;
    virtual void SetLayout(IZorBase* layout) = 0;
    virtual void GetSelectedKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void SetSelectedKey(IZorBase* key) = 0;
    virtual bool GetBackgroundExecution() = 0;
    virtual void SetBackgroundExecution(bool on) = 0;
};
