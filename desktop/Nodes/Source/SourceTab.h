// CQmdeNodeSourceCallback: the source node's tab, a plain-text editor over
// the node's formula text that also takes the user to a compile error.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Extedit/ExteditControl.h"

#include <cstdint>

class CQmdeNodeSource;

// The commands the application hands to the shown tab first.
inline constexpr uint64_t kQmdeCommandCopy = 40009;
inline constexpr uint64_t kQmdeCommandPaste = 40010;
inline constexpr uint64_t kQmdeCommandTab = 40017;
inline constexpr uint64_t kQmdeCommandPasteKey = 40018;

class CQmdeNodeSourceCallback final : public CQmdeNodeTab<CQmdeNodeSource, IQmdeNodeSource> {
public:
    static constexpr uint64_t kClassId = 0x7aaa618ef781a8e5;
    static constexpr uint16_t kTemplateId = 113;
    // In the range of ids that get the monospaced style font.
    static constexpr uint64_t kEditorId = 65000;

    explicit CQmdeNodeSourceCallback(CQmdeNodeSource* node);

    // The tab's template, an empty panel; the editor is made in code.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnDetach() override;
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;

    // The editor's text; null while there is no editor.
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void SetCompileError(IZorBase*) override {}

private:
    ~CQmdeNodeSourceCallback() override;

    void ShowCompileError();
    bool Copy();
    bool Paste();

    CZorPtr<IZorUiExteditControl> editor_;
};
