// The help viewer object: shows topics of the program's help file in a named
// help window through the window layer's help viewer, which stays
// initialised for the object's life.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorUiHelp : IZorBase {
    ZOR_INTERFACE(IZorUiHelp, IZorBase, 0x4492e30b81856735)

    // A file name inside the help file, or null for its default topic.
    virtual void ShowTopic(const char16_t* topic) = 0;
};

struct ZorUiHelpParams {
    // The help window type the help file defines; may be null.
    CZorPtr<IZorString> windowType;
    CZorPtr<IZorString> helpFile;
    // Its window owns the viewer; the desktop's without one.
    CZorPtr<IZorUiFrame> owner;
};

class CZorUiHelp final : public CZorBaseImpl<CZorObject, IZorUiHelp> {
public:
    static constexpr uint64_t kClassId = 0x3f568f65c60d05ec;

    explicit CZorUiHelp(const ZorUiHelpParams& params);

    void ShowTopic(const char16_t* topic) override;
    uint64_t GetClassId() override { return kClassId; }

    // Always succeeds; out holds a help object only when the parameters name
    // a help file.
    [[nodiscard]] static CZorPtr<IZorRc> Create(const ZorUiHelpParams& params, CZorPtr<IZorUiHelp>& out);

private:
    ~CZorUiHelp() override;

    CZorPtr<IZorUiFrame> owner_;
    CZorPtr<IZorString> windowType_;
    CZorPtr<IZorString> helpFile_;
    uint64_t cookie_ = 0;
};
