// The typed data streams every storable object is written to and read from,
// and the class loader through which a reader turns a stored class id back
// into an object. The byte format belongs to the stream implementations.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorString;
// The class registry: class id to an object answering IZorClassLoader.
struct IZorIntegerMap;
struct IZorDataStreamO;
struct IZorDataStreamI;

// Written in place of a class id for a null object; no body follows it.
inline constexpr uint64_t ZorClassIdNull = 0x5e76983a;

// Implemented by every storable class.
struct IZorDataStreamable : IZorBase {
    ZOR_INTERFACE(IZorDataStreamable, IZorBase, 0x5e4ed224)

    // Writes the body only; the class id in front of it is the writer's job.
    [[nodiscard]] virtual CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) = 0;
};

// A stream is used for one pass: after a failure it is abandoned, since the
// stored forms have no point to resynchronize at.
struct IZorDataStreamO : IZorBase {
    ZOR_INTERFACE(IZorDataStreamO, IZorBase, 0x813dc17b)

    [[nodiscard]] virtual CZorPtr<IZorRc> WriteInteger(int64_t value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteUInteger(uint64_t value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteBool(bool value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteReal(double value) = 0;
    // length in UTF-16 units; no terminator is written.
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteString(uint64_t length, const char16_t* text) = 0;
    // The bytes alone: a reader that needs the count finds it written before.
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteBytes(uint64_t count, const void* bytes) = 0;
    // The class id, then the object's own Serialize; null writes ZorClassIdNull.
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteObject(IZorBase* object) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Flush() = 0;
};

struct IZorDataStreamI : IZorBase {
    ZOR_INTERFACE(IZorDataStreamI, IZorBase, 0x2868586c)

    [[nodiscard]] virtual CZorPtr<IZorRc> ReadInteger(int64_t& value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadUInteger(uint64_t& value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadBool(bool& value) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadReal(double& value) = 0;
    // A stored empty string reads back as an empty string object, not null.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadString(CZorPtr<IZorString>& out) = 0;
    // A null destination skips the bytes where the stream can skip.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadBytes(uint64_t count, void* destination) = 0;
    // Looks the stored class id up in the registry and lets its loader read
    // the body, handing the registry on for nested objects. out is emptied
    // first and filled only on success; a stored null gives success and null.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadObject(IZorIntegerMap* registry, CZorPtr<IZorBase>& out) = 0;
    // A side value for loaders that depend on the format version of what
    // they read; 0 on a new stream, never part of the stored bytes.
    virtual void SetVersion(uint64_t version) = 0;
    virtual uint64_t GetVersion() = 0;
    // Bytes the input has left, so that a loader can refuse a stored count
    // larger than the data before it allocates for it; a stream that cannot
    // tell answers UINT64_MAX.
    virtual uint64_t GetRemaining() = 0;
};

// Creates an object of one class and reads its body; registries map class
// ids to these.
struct IZorClassLoader : IZorBase {
    ZOR_INTERFACE(IZorClassLoader, IZorBase, 0xb9a4ab4b)

    // out is filled, with one reference, only on success.
    [[nodiscard]] virtual CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry,
                                               CZorPtr<IZorBase>& out) = 0;
    virtual uint64_t GetLoadedClassId() = 0;
};
