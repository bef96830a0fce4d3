// A structure-aware mutator for stored objects. Random bytes seldom keep a
// stored object's counts, lengths and class ids consistent far enough to reach
// the loaders' deeper paths, so the input is first read through the real
// loaders with a stream that records what each of them read: every number,
// bool and byte run, and every object as its class id followed by what its
// loader read for it. Mutations then work on that tree (a count or length
// changed, a class id exchanged for another registered one, a run of sibling
// objects copied next to a count that is raised with it, or removed with its
// count lowered, two objects swapped) and the tree is written back as bytes.
// What the loaders did not reach stays behind the tree unchanged.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/Buffers/BufferV.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// libFuzzer's own byte mutations; absent when the target is built to replay
// its corpus only.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

namespace zor_fuzz {

using Bytes = std::vector<uint8_t>;

struct StoredNode {
    enum class Kind { Number, Flag, Run, Object, Rest };
    Kind kind = Kind::Rest;
    Bytes bytes;  // the leaf's bytes, or an object's class id
    std::vector<StoredNode> children;

    void WriteTo(Bytes& out) const
    {
        out.insert(out.end(), bytes.begin(), bytes.end());
        for (const StoredNode& child : children)
            child.WriteTo(out);
    }
    uint64_t Number() const
    {
        uint64_t value = 0;
        std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
        return value;
    }
    void SetNumber(uint64_t value)
    {
        bytes.resize(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
    }
};

// Reads through the stored format's own reader and notes every value read
// under the object being read, so that the nodes hold exactly the input's bytes.
class CZorRecordingStreamI final : public CZorBaseImpl<CZorObject, IZorDataStreamI> {
public:
    CZorRecordingStreamI(const uint8_t* data, size_t size, StoredNode& root) : size_(size), data_(data)
    {
        const auto buffer = CZorBufferV::NewSized(size);
        if (size > 0)
            std::memcpy(buffer->GetWritableData(), data, size);
        const auto bytes = ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(buffer.Get()));
        inner_ = ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(bytes.Get()));
        open_.push_back(&root);
    }

    uint64_t GetClassId() override { return 0x6f3d1e55a2b04c17; }

    CZorPtr<IZorRc> ReadInteger(int64_t& value) override
    {
        return Note(StoredNode::Kind::Number, [&] { return inner_->ReadInteger(value); });
    }
    CZorPtr<IZorRc> ReadUInteger(uint64_t& value) override
    {
        return Note(StoredNode::Kind::Number, [&] { return inner_->ReadUInteger(value); });
    }
    CZorPtr<IZorRc> ReadBool(bool& value) override
    {
        return Note(StoredNode::Kind::Flag, [&] { return inner_->ReadBool(value); });
    }
    CZorPtr<IZorRc> ReadReal(double& value) override
    {
        return Note(StoredNode::Kind::Number, [&] { return inner_->ReadReal(value); });
    }
    CZorPtr<IZorRc> ReadString(CZorPtr<IZorString>& out) override
    {
        // The length is a number the mutations may change; the units a run.
        const size_t begin = Offset();
        auto rc = inner_->ReadString(out);
        const size_t end = Offset();
        const size_t lengthEnd = std::min(end, begin + sizeof(uint64_t));
        Leaf(StoredNode::Kind::Number, begin, lengthEnd);
        if (end > lengthEnd)
            Leaf(StoredNode::Kind::Run, lengthEnd, end);
        return rc;
    }
    CZorPtr<IZorRc> ReadBytes(uint64_t count, void* destination) override
    {
        return Note(StoredNode::Kind::Run, [&] { return inner_->ReadBytes(count, destination); });
    }
    CZorPtr<IZorRc> ReadObject(IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override
    {
        out.Reset();
        const size_t begin = Offset();
        uint64_t classId = 0;
        auto rc = inner_->ReadUInteger(classId);
        if (rc) {
            Leaf(StoredNode::Kind::Run, begin, Offset());
            return rc;
        }
        StoredNode node;
        node.kind = StoredNode::Kind::Object;
        node.bytes.assign(data_ + begin, data_ + Offset());
        open_.back()->children.push_back(std::move(node));
        if (classId == ZorClassIdNull)
            return rc;
        CZorPtr<IZorClassLoader> loader;
        if (registry) {
            CZorPtr<IZorBase> entry;
            registry->Get(entry, classId, nullptr);
            loader.QueryFrom(entry);
        }
        if (!loader || open_.size() > CZorBinStdToDataIConverter::kMaxObjectNesting)
            return ZorRcNew(0x6f3d1e55a2b04c18, ZorErrBadData, classId);
        open_.push_back(&open_.back()->children.back());
        rc = loader->Load(*this, registry, out);
        open_.pop_back();
        if (rc)
            out.Reset();
        return rc;
    }
    void SetVersion(uint64_t version) override { inner_->SetVersion(version); }
    uint64_t GetVersion() override { return inner_->GetVersion(); }
    uint64_t GetRemaining() override { return inner_->GetRemaining(); }

    size_t Offset() { return size_ - static_cast<size_t>(inner_->GetRemaining()); }

private:
    ~CZorRecordingStreamI() override = default;

    template <class Read>
    CZorPtr<IZorRc> Note(StoredNode::Kind kind, Read read)
    {
        const size_t begin = Offset();
        auto rc = read();
        Leaf(kind, begin, Offset());
        return rc;
    }
    void Leaf(StoredNode::Kind kind, size_t begin, size_t end)
    {
        if (end <= begin)
            return;
        StoredNode leaf;
        leaf.kind = kind;
        leaf.bytes.assign(data_ + begin, data_ + end);
        open_.back()->children.push_back(std::move(leaf));
    }

    size_t size_;
    const uint8_t* data_;
    CZorPtr<CZorBinStdToDataIConverter> inner_;
    // Objects being read, innermost last; nodes never move while open since
    // only the innermost one gains children.
    std::vector<StoredNode*> open_;
};

// The input as the loaders read it: a root whose children are the objects
// read one after the other until the first failure, then the unread rest.
inline StoredNode ParseStored(const uint8_t* data, size_t size, IZorIntegerMap* registry, size_t objects = 1)
{
    StoredNode root;
    const auto stream = ZorNew<CZorRecordingStreamI>(data, size, root);
    for (size_t k = 0; k < objects && stream->GetRemaining() > 0; ++k) {
        CZorPtr<IZorBase> object;
        if (stream->ReadObject(registry, object))
            break;
    }
    const size_t read = stream->Offset();
    if (read < size) {
        StoredNode rest;
        rest.bytes.assign(data + read, data + size);
        root.children.push_back(std::move(rest));
    }
    return root;
}

class StoredObjectMutator {
public:
    // classIds: the registered classes an object's id may be exchanged for.
    StoredObjectMutator(std::vector<uint64_t> classIds, IZorIntegerMap* registry, size_t objects = 1)
        : classIds_(std::move(classIds)), registry_(registry), objects_(objects)
    {
    }

    size_t Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed) const
    {
        std::minstd_rand random(seed);
        // A share of plain byte changes keeps what the tree cannot express.
        if (LLVMFuzzerMutate && random() % 4 == 0)
            return LLVMFuzzerMutate(data, size, maxSize);
        StoredNode root = ParseStored(data, size, registry_, objects_);
        Bytes same;
        root.WriteTo(same);
        if (same.size() != size || !std::equal(same.begin(), same.end(), data))
            std::abort();  // the tree lost or invented bytes
        const int steps = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < steps; ++k)
            MutateOnce(root, random);
        Bytes out;
        root.WriteTo(out);
        // Nothing the tree could change (or too much): the bytes then.
        if (out.size() > maxSize || out.empty() || out == same)
            return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
        std::memcpy(data, out.data(), out.size());
        return out.size();
    }

private:
    // Every node with children, and where each sits, gathered in tree order.
    static void Gather(StoredNode& node, std::vector<StoredNode*>& parents)
    {
        if (!node.children.empty())
            parents.push_back(&node);
        for (StoredNode& child : node.children)
            Gather(child, parents);
    }

    static uint64_t Pick(std::minstd_rand& random, uint64_t n) { return n == 0 ? 0 : random() % n; }

    // The index of a number child before `position` (the count of what
    // follows it), or SIZE_MAX.
    static size_t NumberBefore(const StoredNode& parent, size_t position)
    {
        for (size_t i = position; i-- > 0;) {
            if (parent.children[i].kind == StoredNode::Kind::Number)
                return i;
        }
        return SIZE_MAX;
    }

    // A run of sibling objects starting at a random object child: its first
    // index and length (0 when the parent holds no object).
    static std::pair<size_t, size_t> ObjectRun(const StoredNode& parent, std::minstd_rand& random)
    {
        std::vector<size_t> objects;
        for (size_t i = 0; i < parent.children.size(); ++i) {
            if (parent.children[i].kind == StoredNode::Kind::Object)
                objects.push_back(i);
        }
        if (objects.empty())
            return {0, 0};
        const size_t first = objects[Pick(random, objects.size())];
        size_t length = 1 + Pick(random, 4);
        size_t end = first;
        while (end < parent.children.size() && end - first < length &&
               parent.children[end].kind == StoredNode::Kind::Object)
            ++end;
        return {first, end - first};
    }

    static void Adjust(StoredNode& parent, size_t position, int64_t by)
    {
        const size_t count = NumberBefore(parent, position);
        if (count != SIZE_MAX)
            parent.children[count].SetNumber(parent.children[count].Number() + static_cast<uint64_t>(by));
    }

    void MutateOnce(StoredNode& root, std::minstd_rand& random) const
    {
        std::vector<StoredNode*> parents;
        Gather(root, parents);
        if (parents.empty())
            return;
        StoredNode& parent = *parents[Pick(random, parents.size())];
        auto& children = parent.children;
        const size_t at = Pick(random, children.size());
        switch (random() % 6) {
        case 0: {  // a count, length or value changed to a telling one
            StoredNode& node = children[at];
            if (node.kind != StoredNode::Kind::Number)
                return;
            const uint64_t v = node.Number();
            const uint64_t values[] = {0, 1, 2, 3, v - 1, v + 1, 2 * v, 37, 521, UINT64_MAX, uint64_t{1} << 32};
            node.SetNumber(values[Pick(random, std::size(values))]);
            return;
        }
        case 1: {  // a class id exchanged for another registered one
            StoredNode& node = children[at];
            if (node.kind != StoredNode::Kind::Object || classIds_.empty())
                return;
            node.SetNumber(classIds_[Pick(random, classIds_.size())]);
            return;
        }
        case 2: {  // a run of objects copied behind a count, which counts them too
            const auto [first, length] = ObjectRun(parent, random);
            if (length == 0)
                return;
            const std::vector<StoredNode> copy(children.begin() + first, children.begin() + first + length);
            std::vector<size_t> numbers;
            for (size_t i = 0; i < children.size(); ++i) {
                if (children[i].kind == StoredNode::Kind::Number)
                    numbers.push_back(i);
            }
            const size_t place = numbers.empty() ? first : numbers[Pick(random, numbers.size())] + 1;
            children.insert(children.begin() + place, copy.begin(), copy.end());
            if (random() % 4 != 0)
                Adjust(parent, place, static_cast<int64_t>(random() % 2 == 0 ? 1 : length));
            return;
        }
        case 3: {  // a run of objects removed, its count lowered
            const auto [first, length] = ObjectRun(parent, random);
            if (length == 0)
                return;
            children.erase(children.begin() + first, children.begin() + first + length);
            if (random() % 4 != 0)
                Adjust(parent, first, -static_cast<int64_t>(random() % 2 == 0 ? 1 : length));
            return;
        }
        case 4: {  // two objects anywhere swapped
            StoredNode& other = *parents[Pick(random, parents.size())];
            const size_t there = Pick(random, other.children.size());
            if (children[at].kind != StoredNode::Kind::Object || other.children[there].kind != StoredNode::Kind::Object)
                return;
            // Swapping an object with one around or inside it would lose one of them.
            if (Contains(children[at], &other) || Contains(other.children[there], &parent))
                return;
            std::swap(children[at], other.children[there]);
            return;
        }
        default: {  // a flag flipped between its two stored bytes and others
            StoredNode& node = children[at];
            if (node.kind == StoredNode::Kind::Flag) {
                const uint8_t flags[] = {0xB5, 0x5A, 0x00};
                node.bytes[0] = flags[Pick(random, std::size(flags))];
            } else if (node.kind == StoredNode::Kind::Run && !node.bytes.empty()) {
                node.bytes[Pick(random, node.bytes.size())] = static_cast<uint8_t>(random());
            }
            return;
        }
        }
    }

    static bool Contains(const StoredNode& node, const StoredNode* inner)
    {
        if (&node == inner)
            return true;
        for (const StoredNode& child : node.children) {
            if (Contains(child, inner))
                return true;
        }
        return false;
    }

    std::vector<uint64_t> classIds_;
    IZorIntegerMap* registry_;
    size_t objects_;
};

// The keys of a class registry, for the mutator's class id exchanges.
inline std::vector<uint64_t> RegisteredClassIds(IZorIntegerMap* registry)
{
    std::vector<uint64_t> ids;
    CZorPtr<IZorIntegerMapCursor> cursor;
    registry->NewCursor(cursor);
    while (cursor->Next())
        ids.push_back(cursor->GetKey());
    ids.push_back(ZorClassIdNull);
    return ids;
}

} // namespace zor_fuzz
