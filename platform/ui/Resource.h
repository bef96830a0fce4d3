// The program's resources: accelerator tables, menus, and in time bitmaps and
// dialog templates, filled from C++ tables by the code that owns each one and
// found by module instance, kind and id. Any thread.
#pragma once

#include "platform/ui/Accelerator.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zor::platform::ui {

enum class ResourceKind : std::uint16_t { Bitmap = 2, Menu = 4, Dialog = 5, Accelerator = 9 };

struct ResourceData {
    virtual ~ResourceData() = default;
};

struct AcceleratorResource final : ResourceData {
    std::vector<ACCEL> entries;
};

// One item of a menu; an item with items of its own opens a submenu, one with
// neither text nor id is a separator.
struct MenuTemplateItem {
    std::u16string text;
    UINT id = 0;
    UINT flags = 0;
    std::vector<MenuTemplateItem> items;
};

// A bitmap: monochrome (values 0 and 1) or colour (0x00BBGGRR), row by row.
struct BitmapResource final : ResourceData {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<std::uint32_t> pixels;
};

struct MenuResource final : ResourceData {
    std::vector<MenuTemplateItem> items;
};

// The program's own module.
HMODULE GetModuleHandleW(const char16_t* moduleName);

// False when the module already holds a resource of that kind and id.
bool AddResource(HINSTANCE instance, ResourceKind kind, std::uint32_t id, std::shared_ptr<const ResourceData> data);
std::shared_ptr<const ResourceData> FindResourceData(HINSTANCE instance, ResourceKind kind, std::uint32_t id);

template <class T>
std::shared_ptr<const T> FindResourceOf(HINSTANCE instance, ResourceKind kind, std::uint32_t id)
{
    return std::dynamic_pointer_cast<const T>(FindResourceData(instance, kind, id));
}

} // namespace zor::platform::ui
