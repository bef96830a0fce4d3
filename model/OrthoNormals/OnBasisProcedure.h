// The members of a basis object, whatever the formula named: Coordinates
// projects a procedure of one argument onto the basis, Function turns a
// vector of coordinates back into a procedure. The name is checked only
// when the member is called.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "model/OrthoNormals/BasisFactory.h"

#include <cstdint>

class CQmcxOnBasisProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x5f8e6d95828d26fa;

    static CZorPtr<IZorAcProcedurePointer> Create(IZorBase* name, IZorBase* factory);

    CQmcxOnBasisProcedure(IZorBase* name, IZorBase* factory);

    uint64_t GetClassId() override { return kClassId; }
    // All procedures of this class are alike; another class is traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId; }

    // Coordinates( Function [, Label] [, Accuracy] [, Offset] ) or
    // Function( Coordinates [, Label] ); any other member name is 0x3002.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxOnBasisProcedure() override = default;

    [[nodiscard]] CZorPtr<IZorRc> CallCoordinates(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out);
    [[nodiscard]] CZorPtr<IZorRc> CallFunction(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out);

    const CZorPtr<IZorString> name_;
    const CZorPtr<IQmcxBasisFactory> factory_;
};
