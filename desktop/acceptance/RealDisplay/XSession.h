// A private X server with a window manager, and what a person does at it:
// real pointer and key input through the XTest extension, the windows the
// server holds, and its picture of the whole screen.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

using Display = struct _XDisplay;

namespace velmora_desktop {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool operator==(const ScreenRect&) const = default;
};

// The space the window manager's frame takes on each side of a client.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A picture of the screen or of a part of it, 0x00RRGGBB pixels counted
// from its top left.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// A program started with its own environment and output file.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& output, int keepOpen = -1);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    bool Started() const { return pid_ > 0; }
    // The exit status once the process has ended (waitpid's), else none.
    std::optional<int> Ended();
    void Stop();

private:
    pid_t pid_ = 0;
    std::optional<int> status_;
};

// The environment of this process with the named variables replaced, and
// those in `removed` left out.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& replaced,
                                         const std::vector<std::string>& removed = {});

// Whether a program of the name is on the PATH.
bool OnPath(const std::string& program);

class XSession {
public:
    // Starts the server on a free display, or takes the running one named,
    // and the window manager on it; logs go to the folder.
    XSession(const std::filesystem::path& logs, const std::optional<std::string>& running);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when all is up, else what failed.
    const std::string& Failure() const { return failure_; }
    std::string DisplayName() const { return ":" + std::to_string(number_); }

    // Top-level client windows shown now, by title (the window manager's
    // name, else the window's own), and override-redirect popups.
    std::optional<unsigned long> ClientByTitle(const std::function<bool(const std::string&)>& matches);
    std::vector<unsigned long> ShownPopups();
    // The window a dialog window stays above, if any.
    std::optional<unsigned long> TransientFor(unsigned long window);
    std::optional<unsigned long> Client(const std::function<bool(unsigned long)>& matches);
    std::string Title(unsigned long window);
    // A window's area in screen coordinates, without any frame.
    std::optional<ScreenRect> Area(unsigned long window);
    FrameExtents Frame(unsigned long window);
    bool IsFocused(unsigned long window);
    // Where the keyboard is: the window holding the focus and the client
    // (by title) it belongs to, for a person reading a failure.
    std::string Focus();
    // Whether a client holds the pointer, so that no other (the window
    // manager included) sees its buttons.
    bool PointerGrabbed();

    void MoveTo(int x, int y);
    void Press(int button);
    void Release(int button);
    void Click(int x, int y, int button = 1);
    // Both clicks reach the server at once: it stamps XTest's input with
    // the time it handles it, and a server busy between two clicks sent
    // apart would make them too far apart for a double click.
    void DoubleClick(int x, int y);
    // Presses at the start, moves in steps to the end and releases there,
    // with the named keys held throughout. As a person lets go once the
    // window follows, the release waits for `arrived` when given, moving
    // the pointer on the end meanwhile: the window manager merges motions
    // it finds queued and may take a whole burst of them for the one that
    // only starts its move or resize.
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1, const std::vector<std::string>& held = {},
              const std::function<bool()>& arrived = {});
    void Wheel(int x, int y, int notches); // negative: towards the user
    // Types text with the keys of the server's keyboard map.
    void Type(const std::string& text);
    // A key by its X name ("Return", "Escape", "Alt_L"…), with modifiers held.
    void Key(const std::string& name, const std::vector<std::string>& held = {});

    ScreenPicture Picture();
    // Only the area: a look cheap enough to repeat often, as a blinking
    // caret needs.
    ScreenPicture Picture(const ScreenRect& area);
    // Saves the picture as PNG; false when it could not be written.
    static bool Save(const ScreenPicture& picture, const std::filesystem::path& path);

private:
    // Connects to the server and starts the window manager on it.
    void Connect(const std::filesystem::path& logs);
    void Sync();
    void KeyCode(unsigned keycode, bool down);

    std::string failure_;
    int number_ = -1;
    Display* display_ = nullptr;
    ChildProcess server_;
    ChildProcess windowManager_;
};

// Polls the condition until it holds or the limit passes; answers whether
// it held. Each poll first lets the other processes run.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit);

} // namespace velmora_desktop
