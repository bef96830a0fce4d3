// The name spaces the library publishes to formulas: Optimization,
// Orthonormals, Database, Graph, UsMarket and Stocks. A member is found by
// its exact name (case included) and made anew at every lookup.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "model/Resolution/SessionObject.h"
#include "model/Session/Session.h"

#include <cstdint>
#include <span>
#include <string_view>

struct QmcxNameSpaceMember {
    std::u16string_view name;
    CZorPtr<IZorAcOperator> (*make)(IQmcxSession* session);
};

template <uint64_t ClassId>
class CQmcxNameSpaceClass : public CQmcxSessionObject<ClassId, IZorAcClass> {
public:
    // 0 and a new member object, or 0x3002 and none.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        const std::u16string_view text = XZorString::View(name);
        for (const QmcxNameSpaceMember& member : members_) {
            if (member.name == text) {
                out = member.make(this->session_.Get());
                return 0;
            }
        }
        return ZorAccErrorCode::kUnknownMember;
    }
    // "Class." and the published name.
    void GetClassText(CZorPtr<IZorString>& out) override
    {
        out = XZorString::Of(classText_);
    }

protected:
    CQmcxNameSpaceClass(IQmcxSession* session, const char16_t* classText,
                        std::span<const QmcxNameSpaceMember> members)
        : CQmcxSessionObject<ClassId, IZorAcClass>(session), classText_(classText), members_(members)
    {
    }
    ~CQmcxNameSpaceClass() override = default;

private:
    const char16_t* const classText_;
    const std::span<const QmcxNameSpaceMember> members_;
};

// Variable (CQmcxProcedureRealVariable) and GenericVariable
// (CQmcxProcedureDiscreteVariable).
class CQmcxOptimizationClass final : public CQmcxNameSpaceClass<0x114d3f7453dbe363> {
public:
    explicit CQmcxOptimizationClass(IQmcxSession* session);

private:
    ~CQmcxOptimizationClass() override = default;
};

class CQmcxOrthoNormalsClass final : public CQmcxNameSpaceClass<0x7f15e74e1d54c4ab> {
public:
    explicit CQmcxOrthoNormalsClass(IQmcxSession* session);

private:
    ~CQmcxOrthoNormalsClass() override = default;
};

class CQmcxDatabaseSpaceClass final : public CQmcxNameSpaceClass<0x4b3a1c47c5efa81b> {
public:
    explicit CQmcxDatabaseSpaceClass(IQmcxSession* session);

private:
    ~CQmcxDatabaseSpaceClass() override = default;
};

class CQmcxGraphSpaceClass final : public CQmcxNameSpaceClass<0xfd00fcc334af05e5> {
public:
    explicit CQmcxGraphSpaceClass(IQmcxSession* session);

private:
    ~CQmcxGraphSpaceClass() override = default;
};

class CQmcxUsMarketSpaceClass final : public CQmcxNameSpaceClass<0x86220b2c8eb9566e> {
public:
    explicit CQmcxUsMarketSpaceClass(IQmcxSession* session);

private:
    ~CQmcxUsMarketSpaceClass() override = default;
};

class CQmcxStocksSpaceClass final : public CQmcxNameSpaceClass<0xfb74306105b173f1> {
public:
    explicit CQmcxStocksSpaceClass(IQmcxSession* session);

private:
    ~CQmcxStocksSpaceClass() override = default;
};

// Defines the six name spaces in the map in their published order, each
// over the session; a name the map holds already keeps its object.
void QmcxDefineLibraryNameSpaces(IZorAcResolutionMap* map, IQmcxSession* session);
