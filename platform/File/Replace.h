// Replacing a file as a whole: the new content is written to a temporary
// file and renamed over the old one, so that readers see either file, never
// half of one. A path that is a symbolic link is replaced at the end of its
// link chain, so that the link and everything else pointing there keep
// seeing the file, and the new file keeps the old one's permissions.
#pragma once

#include <cstdint>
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

// Sets `temporary` to the file a save of `path` writes before it takes
// `path`'s place, and removes whatever is there. The name lies in `path`'s
// folder and is drawn from `path`'s file name: it fits wherever that name
// fits, however long that is, and saves of two files in one folder never
// meet. A file left there by an interrupted save of the same file may carry
// the old file's permissions, read-only say, so that its owner could not
// open it again: removing it asks only for the folder's. The codes are
// RemoveFile's; `temporary` is set even then.
[[nodiscard]] std::uint64_t ClearTemporaryBeside(std::u16string_view path, std::u16string& temporary);

// Puts `replacement` in the place of the file ResolveReplaceTarget(`path`)
// names. The replacement first gets the permissions of the file it replaces
// (when there is none, it keeps its own). When it lies on another file
// system than the target, it is first moved (copied and flushed) to
// ClearTemporaryBeside(target), so that the last step is still one rename.
// On failure the target is untouched; the replacement may be gone, and no
// copy is left beside the target. The codes are MoveFile's.
[[nodiscard]] std::uint64_t ReplaceFile(std::u16string_view replacement, std::u16string_view path);

} // namespace zor::platform
