/*
 * Checks writing and reading project files. A store of three record nodes is written, its header
 * words are checked, and it is read back through a class factory and a tag filter and rewritten to
 * the same bytes. Bad headers, every truncation, a missing file, a node that fails to write,
 * maximal-length names, overlapping saves and a target that cannot be replaced are each checked
 * for the code returned and what stays in the folder. CRecordNode is the only registered class; it
 * records the version its reader reports, which shows the file's tag reached the loaders.
 */
#include "explorer/Project/ProjectFile.h"

#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/Storage.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using zor_binstd_test::Bytes;

// The tag written into every file here; it is the only tag that Read's filter accepts.
constexpr uint64_t kVersion = 0x1122334455667788;

// A stored node with one number; an unwritable one fails its Serialize. The
// loader remembers the reader's version, which the file's tag must have set.
class CRecordNode final : public CZorBaseImpl<CZorObject, IZorDataStreamable> {
public:
    // Registered in ClassFactory, and also written by hand into a file whose object is not a
    // storage.
    static constexpr uint64_t kClassId = 0x7d2f0c51a9e3b846;

    explicit CRecordNode(uint64_t value, bool unwritable = false, uint64_t versionSeen = 0)
        : value_(value), unwritable_(unwritable), versionSeen_(versionSeen)
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    // An unwritable node fails with ZorErrInvalidCall, so a store holding one cannot be saved.
    CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        if (unwritable_)
            return ZorRcNew(ZOR_SITE("ProjectFileTest.cpp:Unwritable"), ZorErrInvalidCall);
        return out.WriteUInteger(value_);
    }

    // Reads the one number back and builds a node that remembers in.GetVersion(). A read error is
    // returned unchanged and leaves out untouched.
    static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
    {
        uint64_t value = 0;
        if (auto rc = in.ReadUInteger(value))
            return rc;
        out = CZorPtr<IZorBase>(
            static_cast<IZorDataStreamable*>(ZorNew<CRecordNode>(value, false, in.GetVersion()).Get()));
        return nullptr;
    }

    uint64_t Value() const { return value_; }
    uint64_t VersionSeen() const { return versionSeen_; }

private:
    // The private destructor stops instances being made on the stack or deleted directly.
    ~CRecordNode() override = default;

    uint64_t value_;
    bool unwritable_;
    uint64_t versionSeen_;
};

// Builds a mutable map, registers the record loader under its class id, and freezes it into the
// read-only map the reader takes.
CZorPtr<IZorIntegerMap> ClassFactory()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    b->Set(CRecordNode::kClassId, static_cast<IZorClassLoader*>(ZorNew<CZorClassLoader<CRecordNode>>().Get()));
    CZorPtr<IZorIntegerMap> factory;
    XZorIntegerMap::Freeze(b, factory);
    return factory;
}

// A store whose root and two further keys hold record nodes first, first + 1
// and first + 2.
CZorPtr<IZorStnStorage> StorageWithNodes(bool lastUnwritable = false, uint64_t first = 10)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> key;
    // The root key takes the first node. The loop then reuses the key variable for each new key,
    // so nodes land on root, then on two fresh keys.
    EXPECT_FALSE(storage->GetRootKey(key));
    for (uint64_t i = 0; i < 3; ++i) {
        if (i > 0) {
            EXPECT_FALSE(storage->NewKey(key));
        }
        // Only the third node, holding first + 2, is unwritable, and only when asked.
        const auto node = ZorNew<CRecordNode>(first + i, lastUnwritable && i == 2);
        EXPECT_FALSE(key->SetObject(static_cast<IZorDataStreamable*>(node.Get())));
    }
    return storage;
}

// Yields null when the key is missing, its object cannot be fetched, or the object is not a
// CRecordNode. The holder keeps the node alive while the raw pointer is used.
CRecordNode* NodeAt(IZorStnStorage& storage, uint64_t id, CZorPtr<IZorBase>& holder)
{
    CZorPtr<IZorStnKey> key;
    storage.FindKey(key, id);
    if (!key || key->GetObject(holder))
        return nullptr;
    return dynamic_cast<CRecordNode*>(holder.Get());
}

// Reads eight bytes from offset, least significant first. Bytes 88 77 66 55 44 33 22 11 give
// 0x1122334455667788, which is kVersion. The caller must ensure offset + 8 fits within bytes.
uint64_t U64At(const std::string& bytes, size_t offset)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.bytes.begin(), bytes.bytes.end());
}

class ProjectFileTest : public ZorTestFolder<ZorLeakCheckTest> {
protected:
    // Every tag the reader offers is recorded before the filter decides on it.
    [[nodiscard]] CZorPtr<IZorRc> Read(const std::string& name, CZorPtr<IZorStnStorage>& out)
    {
        return ZorUiExpReadProjectFile(Path(name).c_str(), ClassFactory().Get(),
                                       [this](uint64_t tag) {
                                           offeredTags_.push_back(tag);
                                           return tag == kVersion;
                                       },
                                       out);
    }

    // Names come in directory order, unsorted, so tests expecting several names sort them first.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The root node's value of a written file; 0 when it cannot be read.
    uint64_t RootValue(const std::u16string& path)
    {
        CZorPtr<IZorStnStorage> read;
        // This read accepts any tag, and any failure yields 0.
        if (ZorUiExpReadProjectFile(path.c_str(), ClassFactory().Get(), [](uint64_t) { return true; }, read))
            return 0;
        CZorPtr<IZorBase> holder;
        const CRecordNode* node = NodeAt(*read, ZorStnRootKeyId, holder);
        const uint64_t value = node ? node->Value() : 0;
        // Releases the node before clearing the store it came from.
        holder.Reset();
        read->Clear();
        return value;
    }

    std::vector<uint64_t> offeredTags_;
};

TEST_F(ProjectFileTest, WrittenStorageReadsBackWithItsNodesAndWritesTheSameBytes)
{
    int opened = 0;
    {
        const auto storage = StorageWithNodes();
        // The onOpened callback runs once per save.
        ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("p.vmp").c_str(), kVersion, storage.Get(), [&] { ++opened; }));
        storage->Clear();
    }
    EXPECT_EQ(opened, 1);
    const std::string bytes = Content("p.vmp");
    // Longer than three 8-byte header words, so there is content after the header.
    ASSERT_GT(bytes.size(), 24u);
    // The file begins with a fixed word, then the tag, then a second fixed word.
    EXPECT_EQ(U64At(bytes, 0), 0xf64ae48d018c9e23u);
    EXPECT_EQ(U64At(bytes, 8), kVersion);
    EXPECT_EQ(U64At(bytes, 16), 0x20c14f98419bb34cu);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"p.vmp"});

    CZorPtr<IZorStnStorage> read;
    ASSERT_FALSE(Read("p.vmp", read)) << "valid file refused";
    ASSERT_TRUE(read);
    // The tag is offered to the filter exactly once per read.
    EXPECT_EQ(offeredTags_, std::vector<uint64_t>{kVersion});
    EXPECT_EQ(read->GetKeyCount(), 3u);
    // The root id and the first two counter ids: the three keys StorageWithNodes made.
    for (uint64_t id : {ZorStnRootKeyId, CZorStnStorage::kFirstCounterId, CZorStnStorage::kFirstCounterId + 1}) {
        CZorPtr<IZorBase> holder;
        const CRecordNode* node = NodeAt(*read, id, holder);
        ASSERT_NE(node, nullptr) << "key " << id;
        EXPECT_EQ(node->VersionSeen(), kVersion) << "the loaders must see the tag";
    }
    CZorPtr<IZorBase> holder;
    // The third key holds 12, which is first 10 plus 2.
    EXPECT_EQ(NodeAt(*read, CZorStnStorage::kFirstCounterId + 1, holder)->Value(), 12u);

    // Identity, counter and keys survive: writing the read store again over
    // the file gives the same bytes.
    ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("p.vmp").c_str(), kVersion, read.Get()));
    EXPECT_EQ(Content("p.vmp"), bytes);
    holder.Reset();
    read->Clear();
}

// A file that is readable but no project: nothing is handed out, and the
// answer says why.
TEST_F(ProjectFileTest, BadFilesAnswerTheirOwnCode)
{
    // A valid header followed by a lone record node carrying 5, an object that is not a storage.
    const Bytes stranger = Bytes().U64(0xf64ae48d018c9e23).U64(kVersion).U64(CRecordNode::kClassId).U64(5);
    struct Row {
        const char* what;
        std::string content;
        uint64_t site;
        uint64_t extCode;  // what was found in place of what was expected
    } rows[] = {
        {"wrong magic", AsString(Bytes().U64(0xf64ae48d018c9e24).U64(kVersion)), ZorUiExpProjectFileWrongMagicSite,
         0xf64ae48d018c9e24},
        {"refused tag", AsString(Bytes().U64(0xf64ae48d018c9e23).U64(kVersion + 1)),
         ZorUiExpProjectFileVersionRefusedSite, kVersion + 1},
        {"object no storage", AsString(stranger), ZorUiExpProjectFileNoStorageSite, 0},
        {"stored null", AsString(Bytes().U64(0xf64ae48d018c9e23).U64(kVersion).Null()),
         ZorUiExpProjectFileNoStorageSite, 0},
    };
    const ZorTraceCapture traces;  // an object that is no storage is traced
    for (const Row& row : rows) {
        Put("bad", row.content);
        CZorPtr<IZorStnStorage> read;
        const auto rc = Read("bad", read);
        EXPECT_TRUE(FailedWith(rc, row.site, ZorErrBadData, row.extCode)) << row.what;
        EXPECT_FALSE(read) << row.what;
    }
    // The wrong first word stops the read before any tag is offered. The refused tag offers
    // kVersion + 1, and the last two rows each offer kVersion. So the tag is checked only after
    // the first word.
    EXPECT_EQ(offeredTags_, (std::vector<uint64_t>{kVersion + 1, kVersion, kVersion}));
}

TEST_F(ProjectFileTest, EveryTruncationOfAValidFileIsRefused)
{
    {
        const auto storage = StorageWithNodes();
        ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("whole").c_str(), kVersion, storage.Get()));
        storage->Clear();
    }
    const std::string whole = Content("whole");
    // Every proper prefix, from the empty file up to one byte short of the whole.
    for (size_t size = 0; size < whole.size(); ++size) {
        Put("cut", whole.substr(0, size));
        CZorPtr<IZorStnStorage> read;
        const auto rc = Read("cut", read);
        // Each cut must fail as bad data, never with another code or success.
        EXPECT_TRUE(rc && rc->GetErrorId() == ZorErrBadData) << size << " bytes: " << ZorRcTextUtf8(rc);
        EXPECT_FALSE(read) << size;
    }
}

TEST_F(ProjectFileTest, MissingFileAnswersTheOpeningCode)
{
    CZorPtr<IZorStnStorage> read;
    const auto rc = Read("absent", read);
    // Opening fails before the header is read, so no tag is offered.
    EXPECT_TRUE(rc && rc->GetErrorId() == ZorErrFileNotFound) << ZorRcTextUtf8(rc);
    EXPECT_FALSE(read);
    EXPECT_TRUE(offeredTags_.empty());
}

// A save that fails part way costs nothing: an existing file keeps its old
// bytes, a new name gets no file, and no temporary file stays behind.
TEST_F(ProjectFileTest, FailedWriteLeavesTheFolderAsItWas)
{
    const auto storage = StorageWithNodes(true);
    Put("old.vmp", "the last good project");
    // The third node fails to write, so the save reports an error and the old bytes stay.
    EXPECT_TRUE(ZorUiExpWriteProjectFile(Path("old.vmp").c_str(), kVersion, storage.Get()));
    EXPECT_EQ(Content("old.vmp"), "the last good project");
    // A save to a new name that fails leaves no file and no temporary file.
    EXPECT_TRUE(ZorUiExpWriteProjectFile(Path("new.vmp").c_str(), kVersion, storage.Get()));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"old.vmp"});
    storage->Clear();
}

// The temporary file fits beside a target whose name is as long as the file
// system allows, and one that an interrupted save left there is overwritten.
TEST_F(ProjectFileTest, NamesAsLongAsTheFileSystemAllowsAreSavedAndLeaveNothingBehind)
{
    struct Row {
        const char* what;
        std::u16string name;
        std::string onDisk;  // the name's UTF-8 bytes
    };
    std::u16string twoByteName;
    std::string twoByteBytes;
    // 127 letters of two UTF-8 bytes each give 254 bytes, and 251 n's plus ".vmp" give 255.
    for (int i = 0; i < 127; ++i) {
        twoByteName += u"\u00fc";
        twoByteBytes += "\xc3\xbc";
    }
    const std::string ascii = std::string(251, 'n') + ".vmp";
    const Row rows[] = {
        {"255 ASCII bytes", std::u16string(ascii.begin(), ascii.end()), ascii},
        {"254 bytes of two-byte letters", twoByteName, twoByteBytes},
    };
    const std::u16string folder = Path("");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Too long for a seven-byte suffix to fit behind it in one name.
        ASSERT_GT(row.onDisk.size() + 7, 255u);
        const std::u16string path = folder + row.name;
        const auto storage = StorageWithNodes();
        std::vector<std::string> whileWriting;
        // A snapshot of the folder taken during the write shows only the temporary file.
        ASSERT_FALSE(ZorUiExpWriteProjectFile(path.c_str(), kVersion, storage.Get(), [&] { whileWriting = FolderNames(); }));
        EXPECT_EQ(FolderNames(), std::vector<std::string>{row.onDisk});
        EXPECT_EQ(RootValue(path), 10u);
        ASSERT_EQ(whileWriting.size(), 1u) << "the temporary file alone";

        // The file an interrupted save of this target would have left.
        Put(whileWriting[0], "left by an interrupted save");
        ASSERT_FALSE(ZorUiExpWriteProjectFile(path.c_str(), kVersion, storage.Get()));
        EXPECT_EQ(FolderNames(), std::vector<std::string>{row.onDisk});
        EXPECT_EQ(RootValue(path), 10u);
        storage->Clear();
        // Removes the target so the next row starts with an empty folder.
        std::filesystem::remove(Native(row.onDisk));
    }
}

// A second save into the same folder while the first is still writing: each
// ends with its own content, and neither leaves a temporary file.
TEST_F(ProjectFileTest, TwoSavesInOneFolderAtOnceKeepApart)
{
    // Roots 10 and 20 tell the two saved files apart.
    const auto first = StorageWithNodes(false, 10);
    const auto second = StorageWithNodes(false, 20);
    CZorPtr<IZorRc> secondRc;
    // The second save runs from inside the first save's onOpened, while the first's temporary file
    // is open in the same folder.
    ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("a.vmp").c_str(), kVersion, first.Get(), [&] {
        secondRc = ZorUiExpWriteProjectFile(Path("b.vmp").c_str(), kVersion, second.Get());
    }));
    EXPECT_FALSE(secondRc) << ZorRcTextUtf8(secondRc);
    EXPECT_EQ(RootValue(Path("a.vmp")), 10u);
    EXPECT_EQ(RootValue(Path("b.vmp")), 20u);
    auto names = FolderNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.vmp", "b.vmp"}));
    first->Clear();
    second->Clear();
}

// Everything was written, but the rename cannot put it in place.
TEST_F(ProjectFileTest, TargetThatCannotBeReplacedKeepsNoTemporaryFile)
{
    const auto storage = StorageWithNodes();
    // The target name is a non-empty folder, so writing succeeds but the rename over it fails.
    std::filesystem::create_directories(Native("taken") / "inside");
    EXPECT_TRUE(ZorUiExpWriteProjectFile(Path("taken").c_str(), kVersion, storage.Get()));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"taken"});
    // The folder in the way and its contents are left untouched.
    EXPECT_TRUE(Exists("taken/inside"));
    storage->Clear();
}

} // namespace
