// Replacing a file as a whole: the new content is written to a temporary
// file and renamed over the old one, so that readers see either file, never
// half of one. A path that is a symbolic link is replaced at the end of its
// link chain, so that the link and everything else pointing there keep
// seeing the file, and the new file keeps the old one's permissions.
#pragma once

#include "platform/File/File.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::platform {

// The file a replace of `path` must write: `path` itself unless it is a
// symbolic link, else the end of its link chain (a relative link is taken
// from the link's own folder). A link that points at a missing name is
// followed when that name's folder exists, as opening the link for writing
// would create it there; when the folder is missing too the answer is
// kErrPathNotFound. A chain that does not end is ELOOP's code.
[[nodiscard]] std::uint64_t ResolveReplaceTarget(std::u16string_view path, std::u16string& target);

// The name of the file a save of `path` writes before it takes `path`'s
// place. It lies in `path`'s folder and is drawn from `path`'s file name: it
// fits wherever that name fits, however long that is, and saves of two files
// in one folder never meet.
std::u16string TemporaryPathBeside(std::u16string_view path);

// A save's temporary file, at TemporaryPathBeside(target), open and private
// to its owner (0600) until it takes the target's place; dropped without
// Commit, it is removed.
//
// One save of a target runs at a time. The file carries an exclusive flock
// from the moment it appears at the shared name until it has been renamed
// over the target, so a second save finds it held and is refused with
// kErrSharingViolation instead of removing it; the lock lives as long as
// the open file, which is why the file stays open through the rename. An
// entry at the name that nobody holds was left by an interrupted save, with
// whatever permissions it had, or planted there: it is removed, whatever it
// is, so long as the folder allows, but only while it is held locked and the
// name is seen to lead to it still, so that a save never removes a file
// another save has put there meanwhile. A symbolic link at the name cannot
// be held that way: the save is refused with kErrAccessDenied and the link
// is left as it is, neither removed nor followed.
//
// The file is made under a private name of its own, locked there, and only
// then hard-linked to the shared name: made at the shared name directly, it
// would stand there unlocked for a moment, and another save could judge it
// stale and remove it. link(2) also refuses a name that exists and follows
// no link there. Where the file system makes no hard link, whatever it
// answers but that the name exists, the file is made at the shared name
// exclusively and locked at once, and the maker checks that the name still
// leads to it; a save that judged it meanwhile counts as one that runs.
class SavingFile {
public:
    SavingFile() noexcept = default;
    ~SavingFile();
    SavingFile(SavingFile&& other) noexcept = default;
    SavingFile& operator=(SavingFile&& other) noexcept;
    SavingFile(const SavingFile&) = delete;
    SavingFile& operator=(const SavingFile&) = delete;

    // `target` is the file to replace, as ResolveReplaceTarget names it. A
    // missing folder is kErrPathNotFound; no folder is made.
    [[nodiscard]] static std::uint64_t Create(std::u16string_view target, SavingFile& out);

    const std::u16string& Path() const noexcept { return path_; }

    // A second handle on the same open file, for writing; closing it leaves
    // the file open and locked here.
    [[nodiscard]] std::uint64_t OpenWriter(File& out) const;

    // Gives the file the target's permission bits (when there is no target,
    // `modeWhenNew`, else a new file's: read and write for everyone less the
    // process's umask) and renames it over the target while it is still
    // locked, then closes it. On failure the file is removed and the target
    // keeps what it had.
    [[nodiscard]] std::uint64_t Commit(std::optional<std::uint32_t> modeWhenNew = std::nullopt);

private:
    [[nodiscard]] static std::uint64_t PlaceByLink(const std::string& name, File& out);
    [[nodiscard]] static std::uint64_t PlaceInPlace(const std::string& name, File& out);
    [[nodiscard]] static std::uint64_t RemoveUnheld(const std::string& name);
    // Removes the file only while the name still leads to it.
    void Abandon() noexcept;

    File file_;
    std::u16string path_;
    std::string name_;    // path_ as the system takes it
    std::string target_;  // likewise
};

// Puts `replacement` in the place of the file ResolveReplaceTarget(`path`)
// names. The replacement first gets the permissions of the file it replaces
// (when there is none, it keeps its own). When it lies on another file
// system than the target, it is first copied into a SavingFile beside the
// target, so that the last step is still one rename, and a save that holds
// that file, or a link at its name, refuses the replace. On failure the
// target is untouched; the replacement may be gone, and no copy is left
// beside the target. The codes are MoveFile's.
[[nodiscard]] std::uint64_t ReplaceFile(std::u16string_view replacement, std::u16string_view path);

// The moments of a save at which a test may hold it, so that another save
// runs in between: an entry found at the temporary name has been opened (or
// found to be a link) and nothing is decided about it yet; Commit has seen
// that the name leads to its file and is about to rename it.
enum class SavingStep { EntryInspected, Renaming };
using SavingStepHook = void (*)(SavingStep step);
// Installs a hook (null: none), called on the saving thread, and answers the
// one it replaces.
SavingStepHook SetSavingStepHook(SavingStepHook hook) noexcept;

// How a save links its private file to the temporary name: 0, else the
// errno. Tests play a file system that makes no hard links with their own.
using SavingLinker = int (*)(const char* from, const char* to);
// Installs a linker (null: the system's link(2)) and answers the one it
// replaces.
SavingLinker SetSavingLinker(SavingLinker linker) noexcept;

} // namespace zor::platform
