/*
 * Tests of the entry points a model must provide under the kContract run flags. Wrong kinds of
 * definition fail with a QmcxErrModel return that carries a site id, an extended code and a note
 * naming the definition. Missing required names fail with a text. Optional entry points fall back
 * to defaults. PriceChangeRateTest builds models that declare real variables and reads the rate's
 * first- and second-derivative tables through the concrete interface. It checks which variables
 * survive and whether the rate counts as linear.
 */
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/Interface/ModelErrors.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qm_model_test;

// Run flags that require PriceChangeRate, Volatility and StockSymbols and turn on configuration.
constexpr uint64_t kContract = QmcxRunPriceChangeRate | QmcxRunVolatility | QmcxRunStockSymbols | QmcxRunConfiguration;
// kMinimal is the smallest source that meets kContract. Rows that test the optional names append
// to it.
constexpr const char16_t* kMinimal = u"PriceChangeRate( Symbol ) = 0.1; Volatility( Symbol ) = 0.2;"
                                     u"StockSymbols = set {\"A\"};";

class ModelContractTest : public ModelTest {
protected:
    // The model's failure to resolve; null when it resolves.
    CZorPtr<IZorRc> Fails(const std::u16string& text, uint64_t flags = kContract)
    {
        CZorPtr<IZorRc> rc;
        Create(Sources(text).Get(), flags, rc);
        return rc;
    }
    // Returns 0 when the code has no extended face, so an unexpected plain failure shows up as a
    // site mismatch.
    static uint64_t SiteOf(IZorRc* rc)
    {
        const auto ex = CZorPtr<IZorRcEx>::Query(rc);
        return ex ? ex->GetSiteId() : 0;
    }
    // The note is read only through the extended face. A failure without one yields an empty
    // string.
    static std::u16string NoteOf(IZorRc* rc)
    {
        CZorPtr<IZorString> note;
        if (const auto ex = CZorPtr<IZorRcEx>::Query(rc))
            ex->GetNote(note);
        return std::u16string(XZorString::View(note));
    }

    // Returns -1 when the object is not a real value. The EXPECT_TRUE above has already recorded
    // that as a failure.
    static double Value(IZorBase* function)
    {
        ZorAcEvaluationContext context;
        const auto real = CZorPtr<IZorAcrValue>::Query(function);
        EXPECT_TRUE(real);
        return real ? real->Evaluate(context) : -1;
    }
};

TEST_F(ModelContractTest, DefinitionsOfTheWrongKindFailWithTheirSites)
{
    // Each row holds a source, the expected site id, the extended code and the note. Value
    // definitions where a procedure is required, procedures yielding a boolean or string, and a
    // non-set StockSymbols all fail with 0x301C and the definition's name. The last row, a boolean
    // PriceChangeRate, expects 0x3013 and an empty note instead.
    const struct {
        std::u16string text;
        uint64_t site;
        uint64_t code;
        const char16_t* note;
    } rows[] = {
        {u"PriceChangeRate( Symbol ) = 0.1; Volatility = 0.2;", 0x755ba54e3cdcb210, 0x301C, u"Volatility"},
        {u"PriceChangeRate( Symbol ) = 0.1; Volatility( Symbol ) = 1 < 2;", 0xa28c0334afbac114, 0x301C,
         u"Volatility"},
        {u"PriceChangeRate( Symbol ) = 0.1; Volatility( Symbol ) = 0.2; StockSymbols = \"A\";",
         0xc1c11ca5ca62eec6, 0x301C, u"StockSymbols"},
        {std::u16string(kMinimal) + u"ValidateGenericVariables( ) = 1;", 0x962d805006f27667, 0x301C, u"Validate"},
        {std::u16string(kMinimal) + u"ValidateGenericVariables = 1 < 2;", 0x7b45183c0fa23181, 0x301C,
         u"ValidateGenericVariables"},
        {std::u16string(kMinimal) + u"InterestRate = 0.1;", 0x6648332e0a4d04d6, 0x301C, u"InterestRate"},
        {std::u16string(kMinimal) + u"InterestRate( CashBalance ) = 1 < CashBalance;", 0xd51bf1094e070284, 0x301C,
         u"InterestRate"},
        {std::u16string(kMinimal) + u"RiskFreeRate = 0.1;", 0x68b2519b8dd3b14, 0x301C, u"RiskFreeRate"},
        {std::u16string(kMinimal) + u"RiskFreeRate( ) = \"x\";", 0x8bb63cf27906322c, 0x301C, u"RiskFreeRate"},
        {u"PriceChangeRate = 0.1; Volatility( Symbol ) = 0.2; StockSymbols = set {\"A\"};", 0x25fd10ad4ebec7a7,
         0x301C, u"PriceChangeRate"},
        {u"PriceChangeRate( Symbol ) = 1 < 2; Volatility( Symbol ) = 0.2; StockSymbols = set {\"A\"};",
         0xb242dbce6a1b56c2, 0x3013, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.text));
        const auto rc = Fails(row.text);
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), QmcxErrModel);
        EXPECT_EQ(SiteOf(rc.Get()), row.site);
        EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetExtCode(), row.code);
        EXPECT_EQ(NoteOf(rc.Get()), row.note);
    }
}

TEST_F(ModelContractTest, StockSymbolsAreRequiredUnlessTheRunMakesThemOptional)
{
    const std::u16string text = u"PriceChangeRate( Symbol ) = 0.1; Volatility( Symbol ) = 0.2;";
    // With StockSymbols left out, creation fails, and its text names the missing symbol.
    const auto rc = Fails(text);
    ASSERT_TRUE(rc);
    EXPECT_EQ(RcText(rc.Get()), u"Symbol not defined: StockSymbols");
    // QmcxRunStockSymbolsOptional lets the same source resolve.
    EXPECT_FALSE(Fails(text, kContract | QmcxRunStockSymbolsOptional));

    // A missing PriceChangeRate is never optional.
    const auto missing = Fails(u"Volatility( Symbol ) = 0.2;", kContract | QmcxRunStockSymbolsOptional);
    ASSERT_TRUE(missing);
    EXPECT_EQ(RcText(missing.Get()), u"Symbol not defined: PriceChangeRate");

    // A set holding the non-string 1 still resolves. Only GetStockSymbols later reports 0x301C,
    // naming StockSymbols.
    const auto model = Create(u"PriceChangeRate( Symbol ) = 0.1; Volatility( Symbol ) = 0.2;"
                              u"StockSymbols = set {\"A\", 1};",
                              kContract);
    CZorPtr<IZorArray> symbols;
    const auto f = Inspect(model->GetStockSymbols(symbols).Get());
    EXPECT_EQ(f.code, 0x301Cu);
    EXPECT_EQ(f.name, u"StockSymbols");
}

TEST_F(ModelContractTest, OptionalEntryPointsHaveDefaults)
{
    // With only kMinimal, the defaults are: validation passes, both interest rates are 0, and
    // volatility is the model's own 0.2.
    auto model = Create(kMinimal, kContract);
    bool valid = false;
    EXPECT_FALSE(model->EvaluateValidate(valid));
    EXPECT_TRUE(valid);
    double negative = -1;
    double positive = -1;
    EXPECT_FALSE(model->EvaluateInterestRates(negative, positive));
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(positive, 0);
    double volatility = 0;
    EXPECT_FALSE(model->EvaluateVolatility(volatility));
    EXPECT_DOUBLE_EQ(volatility, 0.2);

    // The rates are reported as absolute values; the balance arrives as a constant.
    for (const char16_t* rate : {u"InterestRate( CashBalance ) = 0.035 * CashBalance - 0.015;",
                                 u"InterestRate( CashBalance ) = if (CashBalance < 0) 0.05 else 0.01;"}) {
        SCOPED_TRACE(zor_ac_test::Narrow(rate));
        // Each iteration replaces the model. The added ValidateGenericVariables yields false,
        // which EvaluateValidate must pass through.
        model = Create(std::u16string(kMinimal) + rate + u"ValidateGenericVariables( ) = 1 < 0;", kContract);
        EXPECT_FALSE(model->EvaluateInterestRates(negative, positive));
        EXPECT_DOUBLE_EQ(negative, 0.05);
        EXPECT_DOUBLE_EQ(positive, std::u16string_view(rate).find(u"if") != std::u16string_view::npos ? 0.01 : 0.02);
        EXPECT_FALSE(model->EvaluateValidate(valid));
        EXPECT_FALSE(valid);
    }
}

// The price change rate's derivative tables, read through the facade.
class PriceChangeRateTest : public ModelContractTest {
protected:
    // Declares the real variables a, b and c before the rate, and asks only for
    // QmcxRunPriceChangeRate. Variables the rate never mentions are thus available to drop.
    CZorPtr<IQmcxInterface> Resolve(const std::u16string& rate)
    {
        return Create(u"a = Optimization.Variable( Id: \"a\" ); b = Optimization.Variable( Id: \"b\" );"
                      u"c = Optimization.Variable( Id: \"c\" ); PriceChangeRate( Symbol ) = " +
                          rate + u";",
                      QmcxRunPriceChangeRate);
    }
    // Concatenates the variable ids in array order, so "ab" means a came before b and c was
    // dropped.
    static std::u16string Ids(IQmcxInterface* model)
    {
        CZorPtr<IZorArray> variables;
        model->GetRealVariables(variables);
        std::u16string out;
        for (uint64_t i = 0; i < variables->GetCount(); ++i) {
            CZorPtr<IZorString> id;
            ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), i)->GetId(id);
            out += XZorString::View(id);
        }
        return out;
    }
    // A null map or a missing key gives a null pointer. Tests use that to show an entry is absent.
    static CZorPtr<IZorBase> Entry(IZorObjectMap* map, const char16_t* key)
    {
        CZorPtr<IZorBase> out;
        if (map)
            map->Get(out, XZorString::Of(key).Get(), nullptr);
        return out;
    }
    // The second-derivative table is a map of row id to a map of column id, so the lookup goes
    // through two levels. The cast needs the concrete interface, which is where the tables are
    // read.
    static CZorPtr<IZorBase> Second(IQmcxInterface* model, const char16_t* row, const char16_t* column)
    {
        CZorPtr<IZorObjectMap> rows;
        static_cast<CQmcxInterface*>(model)->GetSecondDerivatives(rows);
        return Entry(CZorPtr<IZorObjectMap>::Query(Entry(rows.Get(), row)).Get(), column);
    }
    static CZorPtr<IZorBase> First(IQmcxInterface* model, const char16_t* id)
    {
        CZorPtr<IZorObjectMap> firsts;
        static_cast<CQmcxInterface*>(model)->GetFirstDerivatives(firsts);
        return Entry(firsts.Get(), id);
    }
};

TEST_F(PriceChangeRateTest, VariablesTheRateDoesNotUseAreDropped)
{
    // For a linear rate, the first derivatives are the coefficients 0.1 and 0.2. The unused c is
    // dropped.
    auto model = Resolve(u"0.1 * a + 0.2 * b");
    EXPECT_EQ(Ids(model.Get()), u"ab");
    EXPECT_DOUBLE_EQ(Value(First(model.Get(), u"a").Get()), 0.1);
    EXPECT_DOUBLE_EQ(Value(First(model.Get(), u"b").Get()), 0.2);
    EXPECT_TRUE(model->IsLinear());

    // For a*b, each diagonal entry is a zero constant and the cross term 1 sits only under row b,
    // column a. The mirrored a,b entry is absent.
    model = Resolve(u"a * b");
    EXPECT_TRUE(ZorAcIsZeroConstant(CZorPtr<IZorAcrValue>::Query(Second(model.Get(), u"a", u"a")).Get()));
    EXPECT_TRUE(ZorAcIsZeroConstant(CZorPtr<IZorAcrValue>::Query(Second(model.Get(), u"b", u"b")).Get()));
    EXPECT_DOUBLE_EQ(Value(Second(model.Get(), u"b", u"a").Get()), 1);
    EXPECT_FALSE(Second(model.Get(), u"a", u"b"));
    EXPECT_FALSE(model->IsLinear());

    // For a*a, the second derivative of a is 2, and b and c both disappear from the variables.
    model = Resolve(u"a * a");
    EXPECT_EQ(Ids(model.Get()), u"a");
    EXPECT_DOUBLE_EQ(Value(Second(model.Get(), u"a", u"a").Get()), 2);
    EXPECT_FALSE(First(model.Get(), u"c"));
    EXPECT_FALSE(model->IsLinear());

    // A rate that yields nothing is zero and depends on nothing.
    model = Resolve(u"{ }");
    EXPECT_EQ(Ids(model.Get()), u"");
    EXPECT_TRUE(model->IsLinear());
    CZorPtr<IZorObjectMap> firsts;
    static_cast<CQmcxInterface*>(model.Get())->GetFirstDerivatives(firsts);
    EXPECT_EQ(firsts->GetCount(), 0u);

    // A constant rate with no variables also counts as linear.
    model = Create(u"PriceChangeRate( Symbol ) = 0.5;", QmcxRunPriceChangeRate);
    EXPECT_TRUE(model->IsLinear());
}

} // namespace
