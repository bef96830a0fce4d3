// The model's own run settings: seven optional constants that a model
// defines by name, read from its resolution map after it has compiled.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

// Every getter returns whether the model defines the name and writes the
// value (0 or null when it does not) through an out pointer that may be
// null.
struct IQmcxConfiguration : IZorBase {
    ZOR_INTERFACE(IQmcxConfiguration, IZorBase, 0x9ce37b49857bad37)

    virtual bool HistoricalStartDate(CZorPtr<IZorDate>* out) = 0;
    virtual bool HistoricalEndDate(CZorPtr<IZorDate>* out) = 0;
    // Seconds.
    virtual bool HistoricalPeriod(double* out) = 0;
    virtual bool OptimizationGlobalIterations(uint64_t* out) = 0;
    virtual bool OptimizationLocalIterations(uint64_t* out) = 0;
    virtual bool OptimizationAccuracy(double* out) = 0;
    virtual bool ReoptimizationPeriod(double* out) = 0;
};

struct IQmcxInterfaceToConfiguration : IZorBase {
    ZOR_INTERFACE(IQmcxInterfaceToConfiguration, IZorBase, 0x83130de71e5ef50f)

    // Reads the seven names in a fixed order and stops at the first that is
    // defined as something other than its kind of constant; the names read
    // before keep their values, the later ones stay undefined.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadFromModel(IZorAcResolutionMap* map) = 0;
};

class CQmcxConfiguration final
    : public CZorBaseImpl<CZorObject, IQmcxConfiguration, IQmcxInterfaceToConfiguration> {
public:
    static constexpr uint64_t kClassId = 0x786862b7340eefe1;

    CQmcxConfiguration() = default;

    uint64_t GetClassId() override { return kClassId; }

    bool HistoricalStartDate(CZorPtr<IZorDate>* out) override { return Report(startDate_, out); }
    bool HistoricalEndDate(CZorPtr<IZorDate>* out) override { return Report(endDate_, out); }
    bool HistoricalPeriod(double* out) override { return Report(historicalPeriod_, out); }
    bool OptimizationGlobalIterations(uint64_t* out) override { return Report(globalIterations_, out); }
    bool OptimizationLocalIterations(uint64_t* out) override { return Report(localIterations_, out); }
    bool OptimizationAccuracy(double* out) override { return Report(accuracy_, out); }
    bool ReoptimizationPeriod(double* out) override { return Report(reoptimizationPeriod_, out); }

    [[nodiscard]] CZorPtr<IZorRc> ReadFromModel(IZorAcResolutionMap* map) override;

    template <class T>
    struct Field {
        T value{};
        bool present = false;
    };

private:
    ~CQmcxConfiguration() override = default;

    template <class T, class Out>
    static bool Report(const Field<T>& field, Out* out)
    {
        if (out)
            *out = field.value;
        return field.present;
    }

    Field<CZorPtr<IZorDate>> startDate_;
    Field<CZorPtr<IZorDate>> endDate_;
    Field<double> historicalPeriod_;
    Field<uint64_t> globalIterations_;
    Field<uint64_t> localIterations_;
    Field<double> accuracy_;
    Field<double> reoptimizationPeriod_;
};
