/*
 * Provides a real X display for acceptance tests and drives it like a user would. The constructor
 * either reuses an existing display named ":N" or starts a virtual framebuffer server and reads
 * its display number from a pipe. Connect then opens the connection, requires XTest and starts a
 * window manager, waiting until it announces itself on the root window. ChildProcess owns each
 * spawned program: its destructor and move assignment terminate the process, and the moved-from
 * object is left with no process. Queries walk the server's window tree to find clients that have
 * WM_STATE and read their titles, areas and frames. Input is faked through XTest with a sync after
 * each step, and Picture reads root pixels as 0xRRGGBB values that Save writes as PNG through Qt.
 */
#include "desktop/acceptance/RealDisplay/XSession.h"

// Qt before Xlib, whose macros (None, Bool, Status…) clash with its names.
#include <QImage>
#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment, which EnvironmentWith copies and edits.
extern char** environ;

namespace velmora_desktop {
namespace {

// How long the server and the window manager may take to come up.
constexpr std::chrono::seconds kStartLimit{30};
// Pointer steps of a drag, so that the window manager sees a motion.
constexpr int kDragSteps = 10;
// How long a drag's release waits for the window to follow, and how long
// the pointer rests on the end between two motions there.
constexpr auto kFollowLimit = std::chrono::seconds(10);
constexpr auto kFollowLook = std::chrono::milliseconds(200);
// X reports the wheel as pointer buttons 4 (up) and 5 (down).
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;

// Reads up to 1024 32-bit units (4096 bytes) of an 8-bit property of the given type. Yields empty
// text when the property is missing, has another type or format, or the request fails; the buffer
// is freed in every case.
std::string PropertyText(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

// Xlib hands 32-bit property items to clients as C longs, even where long is 64 bits wide, so the
// data is read as long. At most 64 items are read.
std::vector<long> PropertyLongs(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, property, 0, 64, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

// Also false when the window has gone, because the attribute request then fails.
bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A client window: one the window manager gave WM_STATE.
bool IsClient(Display* display, Window window, Atom wmState)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of zero fetches no data and only tests whether the property exists: a nonzero
    // actual type means it is present.
    const bool client = XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &actual, &format,
                                           &count, &after, &data) == Success &&
                        actual != 0;
    if (data)
        XFree(data);
    return client;
}

// A window's place in the server's tree of windows.
struct WindowFamily {
    // Zero when the query fails; the value comes straight from XQueryTree.
    Window parent = 0;
    std::vector<Window> children; // bottom to top
};

// None once the window has gone.
std::optional<WindowFamily> FamilyOf(Display* display, Window window)
{
    Window root = 0;
    WindowFamily family;
    Window* children = nullptr;
    unsigned int count = 0;
    // Fails once the window has been destroyed, which the caller treats as having no family.
    if (!XQueryTree(display, window, &root, &family.parent, &children, &count))
        return std::nullopt;
    family.children.assign(children, children + count);
    if (children)
        XFree(children);
    return family;
}

// The client windows at or below the window.
void Clients(Display* display, Window window, Atom wmState, std::vector<Window>& found)
{
    // Search is depth-first in stacking order and stops at the first client on each branch, so a
    // client's own subwindows are never listed. Any window without WM_STATE is searched through.
    if (IsClient(display, window, wmState)) {
        found.push_back(window);
        return;
    }
    if (const auto family = FamilyOf(display, window))
        for (const Window child : family->children)
            Clients(display, child, wmState, found);
}

// Ignores errors for windows that vanish between two requests.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on rather than end the process. The handler is process-wide once
    // it is set.
    return 0;
}

} // namespace

// Stdin reads /dev/null, stdout truncates the log file, and stderr joins it. The strings are
// copied because posix_spawnp needs mutable char pointers, and it searches PATH for argv[0]. When
// spawning fails, pid_ stays 0, and Ended and Stop then do nothing.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::filesystem::path& output, int keepOpen)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Runs after the open on fd 1, so stderr goes to the same log file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    (void)keepOpen; // a descriptor without FD_CLOEXEC stays open in the child
    std::vector<std::string> args = arguments;
    std::vector<std::string> env = environment;
    std::vector<char*> argv;
    for (std::string& argument : args)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    Stop();
}

// Clearing the source's pid_ leaves a single owner, so the process is stopped only once.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), status_(other.status_)
{
    other.pid_ = 0;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // Stops the current process first, so it is not left running unowned.
        Stop();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = 0;
    }
    return *this;
}

// Polls without blocking and caches the status, because a process can be reaped only once and a
// second waitpid would fail. Returns nothing while the process runs or if it never started.
std::optional<int> ChildProcess::Ended()
{
    if (!status_ && pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
    }
    return status_;
}

// Sends SIGTERM and polls for up to 10 s, then falls back to SIGKILL and a blocking wait. The
// status is stored so that Ended reports it afterwards.
void ChildProcess::Stop()
{
    // An already reaped process is not signalled again.
    if (pid_ <= 0 || Ended())
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    status_ = status;
}

// Drops every entry whose name is replaced or removed, then appends the replacements. With
// DISPLAY=:0 in the environment and {DISPLAY, :5} replaced, the result holds only DISPLAY=:5, at
// its end. An entry without '=' uses its whole text as its name.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& replaced,
                                         const std::vector<std::string>& removed)
{
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool keep = true;
        for (const auto& [replacedName, value] : replaced)
            keep = keep && name != replacedName;
        for (const std::string& removedName : removed)
            keep = keep && name != removedName;
        if (keep)
            out.push_back(text);
    }
    for (const auto& [name, value] : replaced)
        out.push_back(name + "=" + value);
    return out;
}

// Tests whether any PATH folder holds an executable of that name. For "/usr/bin:/bin", the first
// look is at "/usr/bin/prog" (start 0, end 8) and the second at "/bin/prog" (start 9, end 13).
// Start then becomes 14, which is past the size of 13, so the loop ends. An empty PATH is still
// tried once, as an empty folder, so the program is looked up relative to the working directory.
bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Calls ready at least once, even with a zero limit, and returns true at once without sleeping if
// it already holds. After the deadline it returns false without another look.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Yields to the program and the server between two looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// A name like ":3" reuses display 3 and starts nothing. Any other value, or none, starts Xvfb.
// failure_ keeps the reason when setup fails.
XSession::XSession(const std::filesystem::path& logs, const std::optional<std::string>& running)
{
    std::filesystem::create_directories(logs);
    if (running && running->starts_with(":")) {
        number_ = std::stoi(running->substr(1));
        Connect(logs);
        return;
    }
    int ready[2];
    if (pipe(ready) != 0) {
        failure_ = "no pipe";
        return;
    }
    // The server writes its display number to the pipe once it listens.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    server_ = ChildProcess({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                            "tcp", "-noreset"},
                           EnvironmentWith({}), logs / "xvfb.log", ready[1]);
    // With the parent's copy closed, read returns 0 if the server exits without writing, which
    // ends the loop below.
    close(ready[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Gathers bytes until a full line has arrived or 30 s have passed. The 100 ms poll timeout
    // keeps the deadline checked even when nothing arrives.
    while (server_.Started() && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{ready[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        // Zero means every write end is closed, so no number will come.
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = "Xvfb gave no display number (see xvfb.log)";
        return;
    }
    // stoi stops at the newline, so "7\n" gives display 7.
    number_ = std::stoi(number);
    Connect(logs);
}

// Sets the error handler first, so requests on windows that vanish do not end the program. XTest
// is required because all input is faked through it.
void XSession::Connect(const std::filesystem::path& logs)
{
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(DisplayName().c_str());
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        failure_ = "no connection to the server, or no XTest extension";
        return;
    }
    // Replacing DISPLAY points the window manager at this server rather than the caller's display.
    windowManager_ = ChildProcess({"openbox", "--sm-disable"}, EnvironmentWith({{"DISPLAY", DisplayName()}}),
                                  logs / "openbox.log");
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window, so its presence
    // means the manager is running.
    if (!windowManager_.Started() ||
        !WaitFor([&] { return !PropertyLongs(display_, DefaultRootWindow(display_), check, XA_WINDOW).empty(); }, kStartLimit))
        failure_ = "the window manager did not come up (see openbox.log)";
}

// Closes the connection before stopping the window manager and then the server.
XSession::~XSession()
{
    if (display_)
        XCloseDisplay(display_);
    windowManager_.Stop();
    server_.Stop();
}

void XSession::Sync()
{
    XSync(display_, False);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the Latin-1 WM_NAME when the first is empty or
// missing.
std::string XSession::Title(unsigned long window)
{
    std::string title = PropertyText(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                                     XInternAtom(display_, "UTF8_STRING", False));
    return title.empty() ? PropertyText(display_, window, XA_WM_NAME, XA_STRING) : title;
}

std::optional<unsigned long> XSession::ClientByTitle(const std::function<bool(const std::string&)>& matches)
{
    return Client([&](unsigned long window) { return matches(Title(window)); });
}

// Returns the first viewable client, in depth-first stacking order from bottom to top, that
// matches; otherwise it returns nothing.
std::optional<unsigned long> XSession::Client(const std::function<bool(unsigned long)>& matches)
{
    std::vector<Window> clients;
    Clients(display_, DefaultRootWindow(display_), XInternAtom(display_, "WM_STATE", False), clients);
    for (Window client : clients)
        if (Viewable(display_, client) && matches(client))
            return client;
    return std::nullopt;
}

std::optional<unsigned long> XSession::TransientFor(unsigned long window)
{
    Window owner = 0;
    // Nothing when the hint is absent or names no owner.
    if (XGetTransientForHint(display_, window, &owner) && owner)
        return owner;
    return std::nullopt;
}

// Looks only at the root's direct children that are override-redirect and mapped. Windows of 1×1
// or smaller are skipped.
std::vector<unsigned long> XSession::ShownPopups()
{
    std::vector<unsigned long> popups;
    const auto family = FamilyOf(display_, DefaultRootWindow(display_));
    for (const Window child : family ? family->children : std::vector<Window>{}) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, child, &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1)
            popups.push_back(child);
    }
    return popups;
}

// The position is the window's inside origin translated to root coordinates, and the size excludes
// any border and frame. Frame gives the decoration around it.
std::optional<ScreenRect> XSession::Area(unsigned long window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenRect{x, y, attributes.width, attributes.height};
}

// Values are taken in the property's order: left, right, top, bottom. Anything other than exactly
// four values yields the default FrameExtents.
FrameExtents XSession::Frame(unsigned long window)
{
    const std::vector<long> extents =
        PropertyLongs(display_, window, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
    if (extents.size() != 4)
        return {};
    return FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]), static_cast<int>(extents[2]),
                        static_cast<int>(extents[3])};
}

// Exact match only: if focus sits on a subwindow of the client, the result is false, whereas Focus
// walks up to the client.
bool XSession::IsFocused(unsigned long window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == window;
}

// Describes the keyboard focus in words, for test messages.
std::string XSession::Focus()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // X uses 0 (None) for no focus and PointerRoot when the focus follows the pointer.
    if (focus == PointerRoot || focus == 0)
        return focus == 0 ? "no window has the keyboard" : "the keyboard follows the pointer";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", focus);
    // Up from the focus to the client window the window manager manages.
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // Climbs parent by parent until a client or the root is reached, or until the window vanishes.
    for (Window window = focus; window && window != DefaultRootWindow(display_);) {
        if (IsClient(display_, window, wmState))
            return std::string("window ") + id + " of \"" + Title(window) + "\"";
        const auto family = FamilyOf(display_, window);
        if (!family)
            break;
        window = family->parent;
    }
    return std::string("window ") + id + " of no client";
}

// Probes by trying to grab the pointer on the root and releasing it at once on success.
// AlreadyGrabbed means another client holds it; any other failure counts as not grabbed.
bool XSession::PointerGrabbed()
{
    const Window root = DefaultRootWindow(display_);
    const int result = XGrabPointer(display_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0UL, 0UL, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(display_, CurrentTime);
    Sync();
    return result == AlreadyGrabbed;
}

void XSession::MoveTo(int x, int y)
{
    // Screen -1 means the pointer's current screen. Sync waits until the server has handled the
    // event, so later queries see it.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Sync();
}

void XSession::Press(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void XSession::Release(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void XSession::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

// Always uses button 1. Both clicks go out unsynced and are flushed by one Sync, which keeps them
// close together.
void XSession::DoubleClick(int x, int y)
{
    MoveTo(x, y);
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    Sync();
}

// Keys are held before the button is pressed and released after it, in reverse order. Steps use
// integer division: from 100 to 200, step 3 moves to 100 + 100 * 3 / 10 = 130, and step 10 lands
// exactly on the end.
void XSession::Drag(int fromX, int fromY, int toX, int toY, int button, const std::vector<std::string>& held,
                    const std::function<bool()>& arrived)
{
    std::vector<unsigned> codes;
    for (const std::string& name : held)
        codes.push_back(XKeysymToKeycode(display_, XStringToKeysym(name.c_str())));
    MoveTo(fromX, fromY);
    for (unsigned code : codes)
        KeyCode(code, true);
    Press(button);
    for (int step = 1; step <= kDragSteps; ++step)
        MoveTo(fromX + (toX - fromX) * step / kDragSteps, fromY + (toY - fromY) * step / kDragSteps);
    // A pixel off the end and back: each pair leaves the pointer on the end,
    // merged or not.
    const auto deadline = std::chrono::steady_clock::now() + kFollowLimit;
    // Without an arrived check, the button is released right after the last step. Otherwise each
    // look waits up to 200 ms, and the whole wait is capped at 10 s.
    while (arrived && !WaitFor(arrived, kFollowLook) && std::chrono::steady_clock::now() < deadline) {
        MoveTo(toX + 1, toY + 1);
        MoveTo(toX, toY);
    }
    Release(button);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        KeyCode(*it, false);
}

// Positive notches scroll up and negative notches scroll down, one press and release each. Zero
// only moves the pointer.
void XSession::Wheel(int x, int y, int notches)
{
    MoveTo(x, y);
    const int button = notches > 0 ? kWheelUp : kWheelDown;
    for (int i = 0; i < std::abs(notches); ++i) {
        Press(button);
        Release(button);
    }
}

void XSession::KeyCode(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    Sync();
}

// XStringToKeysym takes keysym names, not characters. The four punctuation marks are mapped by
// hand, while letters and digits are their own names. A character with no key is skipped.
void XSession::Type(const std::string& text)
{
    const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char c : text) {
        const char name[2] = {c, 0};
        KeySym symbol = c == '/' ? XK_slash : c == '.' ? XK_period : c == '-' ? XK_minus : c == '_' ? XK_underscore : XStringToKeysym(name);
        const unsigned code = XKeysymToKeycode(display_, symbol);
        if (!code)
            continue;
        // The symbol on the key's second level needs Shift.
        const bool shifted = XkbKeycodeToKeysym(display_, static_cast<::KeyCode>(code), 0, 0) != symbol;
        if (shifted)
            KeyCode(shift, true);
        KeyCode(code, true);
        KeyCode(code, false);
        if (shifted)
            KeyCode(shift, false);
    }
}

// Names are keysym names, e.g. "Return" with held {"Control_L"}. Modifiers go down first and come
// up in reverse order.
void XSession::Key(const std::string& name, const std::vector<std::string>& held)
{
    std::vector<unsigned> codes;
    for (const std::string& modifier : held)
        codes.push_back(XKeysymToKeycode(display_, XStringToKeysym(modifier.c_str())));
    for (unsigned code : codes)
        KeyCode(code, true);
    const unsigned code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
    KeyCode(code, true);
    KeyCode(code, false);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        KeyCode(*it, false);
}

// Takes the whole root window. If its attributes cannot be read, the picture is empty.
ScreenPicture XSession::Picture()
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes))
        return {};
    return Picture(ScreenRect{0, 0, attributes.width, attributes.height});
}

// An empty area, or an XGetImage that fails (such as for an area outside the root), yields an
// empty picture.
ScreenPicture XSession::Picture(const ScreenRect& area)
{
    ScreenPicture picture;
    if (area.width <= 0 || area.height <= 0)
        return picture;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    picture.width = area.width;
    picture.height = area.height;
    const auto width = static_cast<std::size_t>(picture.width);
    picture.pixels.resize(width * static_cast<std::size_t>(picture.height));
    // Uses the fast path when the server's pixels are already 32-bit little-endian 0xRRGGBB. Rows
    // are copied one by one because bytes_per_line may include padding. Masking clears the top
    // byte, which is not part of the colour.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        if (direct) {
            std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, width * sizeof *row);
            for (std::size_t x = 0; x < width; ++x)
                row[x] &= 0xFFFFFFu;
        } else {
            for (int x = 0; x < picture.width; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return picture;
}

// Adds an opaque alpha byte to each pixel and creates the folder if needed. The result is
// QImage::save's success.
bool XSession::Save(const ScreenPicture& picture, const std::filesystem::path& path)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x)
            row[x] = 0xFF000000u | picture.Pixel(x, y);
    }
    std::filesystem::create_directories(path.parent_path());
    return image.save(QString::fromStdString(path.string()), "PNG");
}

} // namespace velmora_desktop
