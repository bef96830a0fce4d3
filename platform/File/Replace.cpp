#include "platform/File/Replace.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/FileSystem.h"
#include "platform/File/PathText.h"
#include "platform/Text/CodePage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zor::platform {

namespace {

// The system's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
// Read, write and execute for owner, group and others: what a replaced file
// hands on. Set-id bits are left behind, as a fresh copy would be.
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kNewFileMode = 0666;
// What a save's file has while it is written: its owner's alone.
constexpr mode_t kPrivateMode = 0600;
// How often a save tries for the temporary name, removing what no save
// holds in between; more means other saves keep taking it meanwhile.
constexpr int kPlaceAttempts = 16;
// Behind the temporary name, the private name the file is made under.
constexpr char kUniqueSuffix[] = ".XXXXXX";
// Where the kernel shows the umask without changing it.
constexpr char kStatusFile[] = "/proc/self/status";
constexpr std::string_view kUmaskField = "Umask:";
constexpr int kOctal = 8;
// Set for the moment it takes to read the umask where the kernel does not
// show it: a file another thread makes meanwhile is private at worst.
constexpr mode_t kStrictUmask = 077;
constexpr std::size_t kCopyChunk = 64 * 1024;

// The temporary file's name: "~", the 64-bit FNV-1a hash of the target's
// name in hex, and this suffix.
constexpr std::u16string_view kTemporaryPrefix = u"~";
constexpr std::u16string_view kTemporarySuffix = u".saving";
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325;
constexpr std::uint64_t kFnvPrime = 0x100000001b3;
constexpr int kHashDigits = 16;

int SystemLink(const char* from, const char* to)
{
    return ::link(from, to) == 0 ? 0 : errno;
}

std::atomic<SavingStepHook> gStepHook{nullptr};
std::atomic<SavingLinker> gLinker{&SystemLink};

void Reach(SavingStep step)
{
    if (const SavingStepHook hook = gStepHook.load(std::memory_order_acquire))
        hook(step);
}

// The folder part of a path with its trailing "/", empty when there is none.
std::string_view FolderPart(std::string_view path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// The old file's permission bits; false when there is no regular file.
bool OldPermissions(const std::string& target, mode_t& mode)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    mode = info.st_mode & kPermissionBits;
    return true;
}

// Answers an errno.
int RenameWithMode(const std::string& from, const std::string& to, bool keepMode, mode_t mode)
{
    if (keepMode && ::chmod(from.c_str(), mode) != 0)
        return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Whether `name` still leads to the open file `descriptor`.
bool NameLeadsTo(const std::string& name, int descriptor)
{
    struct stat named {};
    struct stat held {};
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(descriptor, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// Renames the locked file `descriptor` from `name` over `target` with
// `mode`; answers an errno.
int RenameHeld(const std::string& name, int descriptor, const std::string& target, mode_t mode)
{
    // Someone who is no save removed or replaced the file: what is at the
    // name now is not what was written.
    if (!NameLeadsTo(name, descriptor))
        return ENOENT;
    if (::fchmod(descriptor, mode) != 0)
        return errno;
    // No save removes a name but while it holds the file there, so the name
    // leads here still.
    Reach(SavingStep::Renaming);
    return ::rename(name.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The permission bits a file made now gets: read and write for everyone,
// less the process's umask.
mode_t NewFilePermissions()
{
    // Read where reading changes nothing: umask(2) reads only by setting,
    // and another thread making a file before it is set back would get the
    // mode set meanwhile.
    std::ifstream status(kStatusFile);
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(kUmaskField))
            return kNewFileMode & ~static_cast<mode_t>(std::strtoul(line.c_str() + kUmaskField.size(), nullptr, kOctal));
    }
    const mode_t mask = ::umask(kStrictUmask);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

// The whole replacement into the staged file, pushed to disk.
std::uint64_t CopyInto(std::u16string_view replacement, const SavingFile& staged)
{
    File from;
    if (const std::uint64_t error = File::OpenForReading(replacement, from))
        return error;
    File to;
    if (const std::uint64_t error = staged.OpenWriter(to))
        return error;
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        std::size_t got = 0;
        if (const std::uint64_t error = from.Read(chunk.data(), chunk.size(), got))
            return error;
        std::size_t put = 0;
        if (const std::uint64_t error = to.Write(chunk.data(), got, put))
            return error;
        if (put < got)
            return ExtendedErrorFromErrno(EIO);
        if (got < chunk.size())
            return to.Flush();
    }
}

// For a replacement on another file system than `target`: a copy beside the
// target takes its place, so that the last step is still one rename.
// Answers MoveFile's codes; on failure nothing is left beside the target.
std::uint64_t ReplaceFromAcross(std::u16string_view replacement, const std::u16string& target,
                                const std::string& source)
{
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        return FileCallError(errno, source);
    // Only a file's bytes can be copied; anything else cannot cross.
    if (!S_ISREG(info.st_mode))
        return ExtendedErrorFromErrno(EXDEV);
    SavingFile staged;
    if (const std::uint64_t error = SavingFile::Create(target, staged))
        return error;
    if (const std::uint64_t error = CopyInto(replacement, staged))
        return error;
    // A move: the original goes once its copy is on disk, and before the
    // copy takes the target's place, so that a failure never leaves both
    // the target replaced and the original there.
    if (const std::uint64_t error = RemoveFile(replacement))
        return error;
    return staged.Commit(info.st_mode & kPermissionBits);
}

} // namespace

std::uint64_t ResolveReplaceTarget(std::u16string_view path, std::u16string& target)
{
    target.clear();
    std::string current;
    if (const std::uint64_t error = SystemPath(path, current))
        return error;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            const int err = errno;
            if (err != ENOENT && err != ENOTDIR)
                return FileCallError(err, current);
            // A missing name is the end of the chain: a plain path's missing
            // folders are made by whoever writes it, a link's are not.
            if (hop > 0 && MissingPathError(current) != kErrFileNotFound)
                return kErrPathNotFound;
            break;
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (hop == kMaxLinkHops)
            return ExtendedErrorFromErrno(ELOOP);
        std::string destination;
        if (const int err = ReadLinkText(current.c_str(), destination))
            return FileCallError(err, current);
        if (destination.empty() || destination.front() != '/')
            destination.insert(0, FolderPart(current));
        current = std::move(destination);
    }
    target = Utf8ToUtf16(current);
    // A name that is no UTF-8 would come back as another name.
    if (Utf16ToUtf8(target) != current) {
        target.clear();
        return ExtendedErrorFromErrno(EILSEQ);
    }
    return 0;
}

std::u16string TemporaryPathBeside(std::u16string_view path)
{
    const std::size_t nameStart = path.rfind(u'/') + 1;  // 0 when there is no folder part
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char16_t unit : path.substr(nameStart)) {
        hash ^= unit;
        hash *= kFnvPrime;
    }
    std::u16string temporary(path.substr(0, nameStart));
    temporary += kTemporaryPrefix;
    for (int digit = kHashDigits - 1; digit >= 0; --digit)
        temporary += u"0123456789abcdef"[(hash >> (4 * digit)) & 0xF];
    temporary += kTemporarySuffix;
    return temporary;
}

// ------------------------------------------------------------ SavingFile

SavingFile::~SavingFile() { Abandon(); }

SavingFile& SavingFile::operator=(SavingFile&& other) noexcept
{
    if (this != &other) {
        Abandon();
        file_ = std::move(other.file_);
        path_ = std::move(other.path_);
        name_ = std::move(other.name_);
        target_ = std::move(other.target_);
    }
    return *this;
}

std::uint64_t SavingFile::Create(std::u16string_view target, SavingFile& out)
{
    SavingFile made;
    made.path_ = TemporaryPathBeside(target);
    if (const std::uint64_t error = SystemPath(made.path_, made.name_))
        return error;
    if (const std::uint64_t error = SystemPath(target, made.target_))
        return error;
    if (const std::uint64_t error = PlaceByLink(made.name_, made.file_))
        return error;
    out = std::move(made);
    return 0;
}

std::uint64_t SavingFile::PlaceByLink(const std::string& name, File& out)
{
    std::string unique = name + kUniqueSuffix;
    File own(::mkostemp(unique.data(), O_CLOEXEC));
    if (!own.IsOpen())
        return FileCallError(errno, unique);
    // No one else knows the private name, so the lock is had at once.
    std::uint64_t error = File::TakeLock(own.descriptor_, true);
    for (int attempt = 1; error == 0; ++attempt) {
        const int err = gLinker.load(std::memory_order_acquire)(unique.c_str(), name.c_str());
        if (err == 0) {
            out = std::move(own);
            break;
        }
        // File systems without hard links word it each their own way, some
        // as ENOSYS or EACCES; an exclusive create is all a save needs, and
        // it reports what truly stands in the way.
        if (err != EEXIST) {
            ::unlink(unique.c_str());
            return PlaceInPlace(name, out);
        }
        if (attempt == kPlaceAttempts)
            error = kErrSharingViolation;
        else
            error = RemoveUnheld(name);
    }
    ::unlink(unique.c_str());
    return error;
}

std::uint64_t SavingFile::PlaceInPlace(const std::string& name, File& out)
{
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        File made(File::OpenRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateMode));
        if (!made.IsOpen()) {
            if (errno != EEXIST)
                return FileCallError(errno, name);
            if (const std::uint64_t error = RemoveUnheld(name))
                return error;
            continue;
        }
        // Until the lock is ours another save may take the new file for a
        // stale one: it holds it now, or has removed it from the name.
        if (const std::uint64_t error = File::TakeLock(made.descriptor_, true))
            return error;
        if (NameLeadsTo(name, made.descriptor_)) {
            out = std::move(made);
            return 0;
        }
    }
    return kErrSharingViolation;
}

std::uint64_t SavingFile::RemoveUnheld(const std::string& name)
{
    // A FIFO planted at the name must not stall the save, hence no waiting
    // for a writer; and a link there is never followed.
    const File entry(File::OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    const int err = entry.IsOpen() ? 0 : errno;
    Reach(SavingStep::EntryInspected);
    if (err == ENOENT)
        return 0;
    // A link cannot be locked, so a save removing one could not know that
    // the name still leads to it: another save may have put its file there
    // since, and would then rename whatever took that file's place.
    if (err == ELOOP)
        return kErrAccessDenied;
    if (err != 0)
        return FileCallError(err, name);
    if (const std::uint64_t error = File::TakeLock(entry.descriptor_, true))
        return error;
    // Held, the entry can be removed by no other save; but a save may have
    // put another one at the name since it was opened.
    if (!NameLeadsTo(name, entry.descriptor_))
        return 0;
    if (::unlink(name.c_str()) != 0 && errno != ENOENT)
        return FileCallError(errno, name);
    return 0;
}

std::uint64_t SavingFile::OpenWriter(File& out) const
{
    File writer(::fcntl(file_.descriptor_, F_DUPFD_CLOEXEC, 0));
    if (!writer.IsOpen())
        return LastExtendedError();
    out = std::move(writer);
    return 0;
}

std::uint64_t SavingFile::Commit(std::optional<std::uint32_t> modeWhenNew)
{
    // An existing target's bits win; the umask is read only for a new one.
    mode_t mode = 0;
    if (!OldPermissions(target_, mode))
        mode = (modeWhenNew ? static_cast<mode_t>(*modeWhenNew) : NewFilePermissions()) & kPermissionBits;
    if (const int err = RenameHeld(name_, file_.descriptor_, target_, mode)) {
        Abandon();
        return RenameError(err, name_);
    }
    file_ = File();
    return 0;
}

void SavingFile::Abandon() noexcept
{
    if (file_.IsOpen() && NameLeadsTo(name_, file_.descriptor_))
        ::unlink(name_.c_str());
    file_ = File();
}

std::uint64_t ReplaceFile(std::u16string_view replacement, std::u16string_view path)
{
    std::u16string target;
    if (const std::uint64_t error = ResolveReplaceTarget(path, target))
        return error;
    std::string source;
    std::string system;
    if (const std::uint64_t error = SystemPath(replacement, source))
        return error;
    if (const std::uint64_t error = SystemPath(target, system))
        return error;
    mode_t mode = 0;
    const bool keepMode = OldPermissions(system, mode);

    const int err = RenameWithMode(source, system, keepMode, mode);
    if (err == EXDEV)
        return ReplaceFromAcross(replacement, target, source);
    if (err == 0)
        return 0;
    return RenameError(err, source);
}

SavingStepHook SetSavingStepHook(SavingStepHook hook) noexcept
{
    return gStepHook.exchange(hook, std::memory_order_acq_rel);
}

SavingLinker SetSavingLinker(SavingLinker linker) noexcept
{
    return gLinker.exchange(linker ? linker : &SystemLink, std::memory_order_acq_rel);
}

} // namespace zor::platform
