// The value types of the window layer: handles, message parameters and the
// records that messages point at. Handles are opaque 64-bit values that are
// never reused in a process, so a stale handle can never reach another object.
#pragma once

#include <cstdint>

namespace zor::platform::ui {

struct HWND__;
struct HMENU__;
struct HCURSOR__;
struct HACCEL__;
struct HINSTANCE__;
struct HBRUSH__;

using HWND = HWND__*;
using HMENU = HMENU__*;
using HCURSOR = HCURSOR__*;
using HACCEL = HACCEL__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HBRUSH = HBRUSH__*;
using HANDLE = void*;

using UINT = std::uint32_t;
using BOOL = int;
using ATOM = std::uint16_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LONG_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// WM_GETMINMAXINFO's lParam. Sizes are window sizes, non-client area included.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// WM_NCCREATE's and WM_CREATE's lParam.
struct CREATESTRUCTW {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    std::int32_t cy = 0;
    std::int32_t cx = 0;
    std::int32_t y = 0;
    std::int32_t x = 0;
    std::int32_t style = 0;
    const char16_t* lpszName = nullptr;
    const char16_t* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// WM_NOTIFY's lParam points at this header, at the start of the sender's record.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    std::int32_t code = 0;
};

struct WNDCLASSW {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HANDLE hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    // A system colour index plus one, as the value of a brush handle.
    HBRUSH hbrBackground = nullptr;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
};

constexpr WORD LOWORD(std::uint64_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uint64_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16)); }
// Mouse points: the signed halves of lParam.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(value))); }

// A resource named by number instead of by text.
inline const char16_t* MAKEINTRESOURCEW(std::uint16_t id)
{
    return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const char16_t* name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

} // namespace zor::platform::ui
