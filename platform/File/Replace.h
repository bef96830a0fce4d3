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

// A short name in `path`'s folder, drawn from `path`'s file name: it fits
// wherever that name fits, however long that is; saves of two files in one
// folder never meet, while a file left by an interrupted save of the same
// file is simply overwritten by its next one.
[[nodiscard]] std::u16string TemporaryPathBeside(std::u16string_view path);

// Puts `replacement` in the place of the file ResolveReplaceTarget(`path`)
// names. The replacement first gets the permissions of the file it replaces
// (when there is none, it keeps its own). When it lies on another file
// system than the target, it is first moved (copied and flushed) to
// TemporaryPathBeside(target), so that the last step is still one rename.
// On failure the target is untouched; the replacement may be gone, and no
// copy is left beside the target. The codes are MoveFile's.
[[nodiscard]] std::uint64_t ReplaceFile(std::u16string_view replacement, std::u16string_view path);

} // namespace zor::platform
