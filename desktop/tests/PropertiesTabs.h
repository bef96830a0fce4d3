// The tabs of a node's property as the properties pane shows them.
#pragma once

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "platform/Text/CodePage.h"
#include "testing/Strings.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace qmde_test {

// One tab on the strip: its title and the image id beside it.
struct TabFace {
    std::u16string title;
    uint64_t image = 0;
    bool operator==(const TabFace&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TabFace& face)
{
    return out << "{" << zor::platform::Utf16ToUtf8(face.title) << ", " << face.image << "}";
}

// The property's tabs in order; none for a property that shows one panel.
inline std::vector<TabFace> TabFaces(IZorUiExpProperty* property)
{
    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    std::vector<TabFace> faces;
    for (uint64_t i = 0; tabs && i < tabs->GetCount(); ++i) {
        const auto item = ZorArrayGetAs<IZorUiTabItem>(tabs.Get(), i);
        EXPECT_TRUE(item) << i;
        if (!item)
            continue;
        CZorPtr<IZorString> title;
        item->GetTitle(title);
        faces.push_back({ZorTestText(title), item->GetImageId()});
    }
    return faces;
}

inline std::vector<std::u16string> TabTitles(IZorUiExpProperty* property)
{
    std::vector<std::u16string> titles;
    for (const TabFace& face : TabFaces(property))
        titles.push_back(face.title);
    return titles;
}

} // namespace qmde_test
