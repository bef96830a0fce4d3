/*
 * Compiles Optimization.Variable and Optimization.GenericVariable declarations through the
 * ModelTest fixture and checks the variables the model registers. Real variables are reached by
 * formula name through LookUp and a query for IQmcxRealVariable, while generic ones are read by
 * position from the model's generic-variable array. Failing declarations are checked in two ways.
 * Most are rows of source, expected code and named argument handed to ExpectFailures. The others
 * call a procedure object directly, so the test can also see that its output stays null and that
 * no variable was registered.
 */
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/DiscreteVariableProcedure.h"
#include "model/Optimization/RealVariable.h"
#include "model/Optimization/RealVariableProcedure.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Set/AcSet.h"
#include "testing/AcCompileTestSupport.h"
#include "model/Interface/ModelErrors.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

namespace {

using namespace qm_model_test;

class OptimizationVariablesTest : public ModelTest {
protected:
    // A name bound to something that is not a real variable fails the test without stopping it,
    // and the empty pointer is still returned.
    static CZorPtr<IQmcxRealVariable> Real(IQmcxInterface* model, std::u16string_view name)
    {
        auto variable = CZorPtr<IQmcxRealVariable>::Query(LookUp(model, name));
        EXPECT_TRUE(variable);
        return variable;
    }
    // The index is a position in the model's generic-variable array; the tests rely on declaration
    // order there, with g at 0 and h at 1 when both are declared.
    static CZorPtr<IQmcxDiscreteVariable> Generic(IQmcxInterface* model, uint64_t index)
    {
        CZorPtr<IZorArray> variables;
        model->GetGenericVariables(variables);
        return ZorArrayGetAs<IQmcxDiscreteVariable>(variables.Get(), index);
    }
};

TEST_F(OptimizationVariablesTest, BoundsAreWhatTheDeclarationGives)
{
    const auto model = Create(u"a = Optimization.Variable( Id: \"a\" );"
                              u"b = Optimization.Variable( Id: \"b\", Min: 0 );"
                              u"c = Optimization.Variable( Max: 1, Id: \"c\", Min: 2 );");
    // Starts at 7 so the later check can show that a getter answering false leaves its output
    // untouched.
    double bound = 7;
    const auto a = Real(model.Get(), u"a");
    EXPECT_FALSE(a->GetMin(&bound));
    EXPECT_FALSE(a->GetMax(&bound));
    EXPECT_EQ(bound, 7);
    const auto b = Real(model.Get(), u"b");
    EXPECT_TRUE(b->GetMin(&bound));
    EXPECT_EQ(bound, 0);
    // With no bound to write, a null output pointer is accepted and the answer is still false.
    EXPECT_FALSE(b->GetMax(nullptr));
    // Nothing checks the order of the bounds.
    const auto c = Real(model.Get(), u"c");
    EXPECT_TRUE(c->GetMin(&bound));
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(c->GetMax(&bound));
    EXPECT_EQ(bound, 1);
    CZorPtr<IZorString> id;
    c->GetId(id);
    EXPECT_EQ(XZorString::View(id), u"c");
    // No value map has been set yet, so the variable reads 0.
    EXPECT_EQ(c->GetValue(), 0);
}

TEST_F(OptimizationVariablesTest, ADeclarationRepeatedWithTheSameBoundsIsTheSameVariable)
{
    const auto model = Create(u"a = Optimization.Variable( Id: \"a\", Min: 0, Max: 1 );"
                              u"b = Optimization.Variable( Min: 0, Max: 1, Id: \"a\" );");
    // The second declaration gives the same Id and bounds in another argument order, so it
    // resolves to the very object of the first and only one real variable is registered.
    EXPECT_TRUE(ZorComparable::IsSame(LookUp(model.Get(), u"a").Get(), LookUp(model.Get(), u"b").Get()));
    CZorPtr<IZorArray> variables;
    model->GetRealVariables(variables);
    EXPECT_EQ(variables->GetCount(), 1u);
}

TEST_F(OptimizationVariablesTest, VariableArgumentsAreCheckedInOrder)
{
    const char16_t* first = u"a = Optimization.Variable( Id: \"a\", Min: 0, Max: 1 );";
    // Each row holds the source, the expected code and the name the error points at. The first two
    // rows reuse Id a with a different Max or with Max left out, and both report the Id. An
    // unlabelled argument reports an empty name, and the lowercase label id is simply unknown.
    const FailureRow rows[] = {
        {std::u16string(first) + u"b = Optimization.Variable( Id: \"a\", Min: 0, Max: 2 );",
         QmcxCodeVariableRedefinition, u"a"},
        {std::u16string(first) + u"b = Optimization.Variable( Id: \"a\", Max: 1 );", QmcxCodeVariableRedefinition,
         u"a"},
        {u"v = Optimization.Variable( id: \"a\" );", ZorAccErrorCode::kUnknownArgumentLabel, u"id"},
        {u"v = Optimization.Variable( \"a\" );", ZorAccErrorCode::kUnknownArgumentLabel, u""},
        {u"v = Optimization.Variable( Min: 0 );", ZorAccErrorCode::kMissingArgument, u"Id"},
        {u"v = Optimization.Variable( Id: 1 );", ZorAccErrorCode::kArgumentType, u"Id"},
        {u"v = Optimization.Variable( Id: \"a\", Max: \"b\" );", ZorAccErrorCode::kArgumentType, u"Max"},
        // A real that is no constant is no bound.
        {u"x = Optimization.Variable( Id: \"x\" ); v = Optimization.Variable( Id: \"a\", Min: x );",
         ZorAccErrorCode::kArgumentType, u"Min"},
    };
    ExpectFailures(rows);
}

TEST_F(OptimizationVariablesTest, AFailingDeclarationDeclaresNothing)
{
    const auto model = Create(u"x = 1;");
    // Calling the procedure directly lets the test see its output and the registry after Id is
    // accepted and Min, a string, fails the type check: out must stay null and no real variable
    // may be registered.
    const auto procedure = ZorNew<CQmcxProcedureRealVariable>(SessionOf(model.Get()).Get());
    const auto arguments =
        Arguments({{u"Id", MakeStringConstant(u"a").Get()}, {u"Min", MakeStringConstant(u"low").Get()}});
    CZorPtr<IZorAcOperator> out;
    EXPECT_EQ(Inspect(procedure->Call(arguments.Get(), out).Get()).code, ZorAccErrorCode::kArgumentType);
    EXPECT_FALSE(out);
    CZorPtr<IZorArray> variables;
    model->GetRealVariables(variables);
    EXPECT_EQ(variables->GetCount(), 0u);
}

TEST_F(OptimizationVariablesTest, ARealVariableIsALeafKnownByItsId)
{
    const auto model = Create(u"a = Optimization.Variable( Id: \"a\" ); b = Optimization.Variable( Id: \"b\" );"
                              u"t = Timestamp.Now( ) + a; u = a * 2;");
    const auto a = Real(model.Get(), u"a");
    const auto b = Real(model.Get(), u"b");
    // Built directly rather than declared, this variable shares only its Id with a. That is enough
    // for a derivative of 1, a comparison of 0 and a hash equal to the class id plus the hash of
    // the Id string.
    const auto twin = ZorNew<CQmcxRealVariable>(XZorString::Of(u"a").Get(), 0, false, 0, false);
    CZorPtr<IZorAcrValue> d;
    a->Derivative(a.Get(), d);
    EXPECT_TRUE(zor_ac_test::IsConst(d.Get(), 1));
    a->Derivative(b.Get(), d);
    EXPECT_TRUE(zor_ac_test::IsConst(d.Get(), 0));
    a->Derivative(twin.Get(), d);
    EXPECT_TRUE(zor_ac_test::IsConst(d.Get(), 1));
    EXPECT_EQ(ZorComparable::Compare(a.Get(), twin->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), CQmcxRealVariable::kClassId + ZorComparable::Hash(XZorString::Of(u"a").Get()));

    // Never a register, never a placeholder that formulas could set.
    EXPECT_EQ(a->ValueType(), 0u);
    EXPECT_EQ(a->Cost(), 1.0);
    EXPECT_FALSE(CZorPtr<IZorAcrProxy>::Query(a));

    const auto session = SessionOf(model.Get());
    // t mixes Timestamp.Now with a, so both dependency flags are set.
    EXPECT_EQ(session->GetDependencyFlags(LookUp(model.Get(), u"t").Get()),
              QmcxDependsOn::kDate | QmcxDependsOn::kRealVariables);
    // Values go in as a frozen map from the string a to a real, so u = a * 2 evaluates to 1.25 * 2
    // = 2.5. b, which the map does not mention, keeps 0.
    XZorObjectMap::Builder values;
    XZorObjectMap::New(values);
    values->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(1.25)->AsBase());
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(values, map);
    model->SetRealVariableValues(map.Get());
    ZorAcEvaluationContext context;
    EXPECT_EQ(CZorPtr<IZorAcrValue>::Query(LookUp(model.Get(), u"u"))->Evaluate(context), 2.5);
    EXPECT_EQ(b->GetValue(), 0);
}

TEST_F(OptimizationVariablesTest, AGenericVariableIsTheChosenElementItself)
{
    // IndexMean k + 1.5 with the smallest deviation chooses index k.
    const auto model = Create(u"s = set { \"x\", \"y\", \"z\" };"
                              u"g = Optimization.GenericVariable( Id: \"g\", Values: s, IndexMean: 3.5,"
                              u" IndexDeviation: 0.01 );");
    // The set's third element is z, and g is that element itself, not a variable wrapping it.
    CZorPtr<IZorArray> elements;
    CZorPtr<IZorAcSet>::Query(LookUp(model.Get(), u"s"))->Elements(elements);
    CZorPtr<IZorBase> third;
    elements->Get(third, 2);
    EXPECT_TRUE(ZorComparable::IsSame(LookUp(model.Get(), u"g").Get(), third.Get()));
    const auto g = Generic(model.Get(), 0);
    EXPECT_EQ(g->GetIndex(), 2u);
    // The mean is kept zero-based: the declared 3.5 reads back as 2.5, while the deviation reads
    // back as given.
    EXPECT_EQ(g->GetIndexMean(), 2.5);
    EXPECT_EQ(g->GetIndexDeviation(), 0.01);
}

TEST_F(OptimizationVariablesTest, GenericDefaultsAskForTheMiddleIndex)
{
    const auto model = Create(u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 10, 20, 30 } );"
                              u"h = Optimization.GenericVariable( Values: set { 10, 20, 30 }, IndexMean: 1, Id: \"h\" );");
    // With three values and no IndexMean or IndexDeviation, the mean is the middle zero-based
    // index 1.0 and the deviation 1.5. The chosen index is only checked to lie inside the set.
    const auto g = Generic(model.Get(), 0);
    EXPECT_EQ(g->GetCount(), 3u);
    EXPECT_EQ(g->GetIndexMean(), 1.0);
    EXPECT_EQ(g->GetIndexDeviation(), 1.5);
    EXPECT_LT(g->GetIndex(), 3u);
    const auto h = Generic(model.Get(), 1);
    // h declares IndexMean 1, which reads back zero-based as 0.0, and still takes the default
    // deviation 1.5.
    EXPECT_EQ(h->GetIndexMean(), 0.0);
    EXPECT_EQ(h->GetIndexDeviation(), 1.5);
}

TEST_F(OptimizationVariablesTest, GenericArgumentsAreChecked)
{
    // A deviation below 0.01 is an invalid value rather than a type error. A label the procedure
    // does not know, such as Index, is reported as an unknown label, and so is an unlabelled
    // argument.
    const FailureRow rows[] = {
        {u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2 }, IndexDeviation: 0.005 );",
         ZorAccErrorCode::kInvalidArgumentValue, u"IndexDeviation"},
        {u"g = Optimization.GenericVariable( Id: \"g\" );", ZorAccErrorCode::kMissingArgument, u"Values"},
        {u"g = Optimization.GenericVariable( Values: set { 1 } );", ZorAccErrorCode::kMissingArgument, u"Id"},
        {u"g = Optimization.GenericVariable( Id: \"g\", Values: 1 );", ZorAccErrorCode::kArgumentType, u"Values"},
        {u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1 }, IndexMean: \"1\" );",
         ZorAccErrorCode::kArgumentType, u"IndexMean"},
        {u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1 }, Index: 1 );",
         ZorAccErrorCode::kUnknownArgumentLabel, u"Index"},
        {u"g = Optimization.GenericVariable( set { 1 } );", ZorAccErrorCode::kUnknownArgumentLabel, u""},
        // Another count under the same Id is the session's redefinition.
        {u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2 } );"
         u"h = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2, 3 } );",
         QmcxCodeVariableRedefinition, u"g"},
    };
    ExpectFailures(rows);
    // The smallest deviation itself is accepted.
    Create(u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2 }, IndexDeviation: 0.01 );");

    // An empty set has no element to choose.
    const auto model = Create(u"x = 1;");
    // The empty set is built with MakeSet and handed straight to the procedure; the failure names
    // Values and leaves out null.
    const auto procedure = ZorNew<CQmcxProcedureDiscreteVariable>(SessionOf(model.Get()).Get());
    CZorPtr<IZorAcSet> set;
    MakeSet(XZorArray::NewEmpty().Get(), set);
    const auto arguments = Arguments({{u"Id", MakeStringConstant(u"g").Get()}, {u"Values", set.Get()}});
    CZorPtr<IZorAcOperator> out;
    const auto f = Inspect(procedure->Call(arguments.Get(), out).Get());
    EXPECT_EQ(f.code, ZorAccErrorCode::kInvalidArgumentValue);
    EXPECT_EQ(f.name, u"Values");
    EXPECT_FALSE(out);
}

TEST_F(OptimizationVariablesTest, ARedeclaredGenericIdPicksFromItsNewSet)
{
    // Both generic declarations share Id g and a count of 3, so no redefinition is reported.
    // IndexMean 2.5 is 1 + 1.5, which picks index 1 from each declaration's own set: 2 from the
    // first and 5 from the second.
    const auto model = Create(
        u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2, 3 }, IndexMean: 2.5, IndexDeviation: 0.01 );"
        u"h = Optimization.GenericVariable( Id: \"g\", Values: set { 4, 5, 6 }, IndexMean: 2.5, IndexDeviation: 0.01 );"
        u"r = Optimization.Variable( Id: \"g\" );");
    EXPECT_TRUE(zor_ac_test::IsConst(LookUp(model.Get(), u"g").Get(), 2));
    EXPECT_TRUE(zor_ac_test::IsConst(LookUp(model.Get(), u"h").Get(), 5));
    // Real and generic variables are kept apart, so one Id can name both.
    CZorPtr<IZorArray> variables;
    model->GetGenericVariables(variables);
    EXPECT_EQ(variables->GetCount(), 1u);
    // The same out pointer is reused; each getter fills it anew.
    model->GetRealVariables(variables);
    EXPECT_EQ(variables->GetCount(), 1u);
}

} // namespace
