// The acceptance corpus: whole formula programs with what the user sees of
// each: the Text of the result, the values after setting proxies, or the
// failure with its message and place. Shared by the acceptance test and by
// the tests that run the same programs another way.
#pragma once

#include "math/ac/Compiler/Error/AccErrors.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zor_ac_test::corpus {

namespace code = ZorAccErrorCode;

// Chooses which fields of a Row the acceptance test checks: kText reads text; kValues reads
// settings, evaluated and values; kCompileFailure reads code, text, line and column;
// kEvaluationFailure reads what kValues reads plus code and note.
enum class Expect { kText, kValues, kCompileFailure, kEvaluationFailure };

// A real proxy by name, or (null name) the server's current date in
// seconds since 2000-01-01 UTC.
struct Setting {
    const char16_t* proxy;
    // For the null name, seconds since 2000: setting 86400 makes Timestamp.Now() + 1 evaluate to
    // 86401.
    double value;
};

struct Row {
    const char16_t* program = u"";
    Expect expect = Expect::kText;
    // kText: the result's Text (null: no result). kCompileFailure: ToText.
    const char16_t* text = nullptr;
    // Applied in order, after compiling and before the single evaluation.
    std::vector<Setting> settings;
    // The name evaluated; null: the result slot.
    const char16_t* evaluated = nullptr;
    // Compared element by element, and the counts must match: a scalar gives one element, while a
    // set or vector gives one per element, e.g. {2, 4, 6}.
    std::vector<double> values;
    // An AccErrors code for a compile failure, or the extended code of the evaluation error;
    // unused by the other expectations.
    uint32_t code = 0;
    uint64_t line = 0;
    uint64_t column = 0;
    // kEvaluationFailure: the note of the evaluation code.
    const char16_t* note = nullptr;
    // When set, the program is compiled with a fake resolution server, and null-name settings set
    // its current date. Without one, Timestamp.Now() fails to compile with kUnexpected.
    bool server = false;
};

// A null text means the program must leave no result, which the test shows as "(none)"; "if (2 <
// 1) 10" is such a program.
inline Row Gives(const char16_t* program, const char16_t* text)
{
    Row row;
    row.program = program;
    row.text = text;
    return row;
}

// A null evaluated name evaluates the result slot instead of a named symbol.
inline Row Evaluates(const char16_t* program, std::vector<Setting> settings, const char16_t* evaluated,
              std::vector<double> values)
{
    Row row;
    row.program = program;
    row.expect = Expect::kValues;
    row.settings = std::move(settings);
    row.evaluated = evaluated;
    row.values = std::move(values);
    return row;
}

// Here text is the whole message of the failure, compared exactly, e.g. "Unknown name (x)".
inline Row FailsToCompile(const char16_t* program, uint32_t failure, const char16_t* text, uint64_t line,
                   uint64_t column)
{
    Row row;
    row.program = program;
    row.expect = Expect::kCompileFailure;
    row.code = failure;
    row.text = text;
    row.line = line;
    row.column = column;
    return row;
}

// Built on Evaluates, so the one value produced alongside the error is still checked: 1 / x with x
// set to 0 yields 0 as well as the error.
inline Row FailsToEvaluate(const char16_t* program, std::vector<Setting> settings, const char16_t* evaluated,
                    double value, uint32_t failure, const char16_t* note)
{
    Row row = Evaluates(program, std::move(settings), evaluated, {value});
    row.expect = Expect::kEvaluationFailure;
    row.code = failure;
    row.note = note;
    return row;
}

// Takes the row by value and returns the changed copy, so it can wrap any builder call.
inline Row WithServer(Row row)
{
    row.server = true;
    return row;
}

// A function-local static, built on the first call and returned by reference. The test
// instantiation indexes it by position and names each row after its program.
inline const std::vector<Row>& Corpus()
{
    // In the evaluation failures, the note names the function that failed, which need not be the
    // one written: Math.Ln reports Math.Log, and 1 / x reports Math.Power.
    static const std::vector<Row> rows = {
        // Priorities, signs and folding.
        Gives(u"1 + 2 * 3", u"Const[7]"),
        Gives(u"-2 ** 2", u"Const[4]"),
        Gives(u"2 ** 3 ** 2", u"Const[64]"),
        Gives(u"(1 + 2) * 3 - 10 / 4", u"Const[6.5]"),
        Gives(u"/* a /* b */ c */ 5 // x", u"Const[5]"),
        Gives(u"a = 1;\nb = a + 1;\nb * 10", u"Const[20]"),
        // Structural equality of canonical trees.
        Gives(u"real x; x - x === 0", u"false"),
        Gives(u"real x; x + x === 2 * x", u"true"),
        Gives(u"real x; x * x === x ** 2", u"true"),
        Gives(u"real x; x / 2 === x * 0.5", u"true"),
        Gives(u"real x; d = df (x) x ** 3; d === 3 * x ** 2", u"true"),
        Gives(u"real x, y; x !== y", u"true"),
        Gives(u"\"ab\" + \"c\" === \"abc\"", u"true"),
        Gives(u"\"B\" < \"a\"", u"true"),
        // Procedures, conditions and loops run at compile time.
        Gives(u"f(x) = x * 2; f(3)", u"Const[6]"),
        Gives(u"f(a, b) = a - b; f(b: 1, a: 10)", u"Const[9]"),
        Gives(u"g(h) = h(h(2)); sq(v) = v * v; g(sq)", u"Const[16]"),
        Gives(u"if (1 < 2) 10 else 20", u"Const[10]"),
        Gives(u"if (2 < 1) 10", nullptr),
        Gives(u"s = sum (i <: set {1, 2, 3}) i * i; s", u"Const[14]"),
        Gives(u"a = vector {1, 2}; b = vector {3, 4}; a * b", u"Const[11]"),
        Gives(u"(vector {1, 2}) * (vector {3, 4})", u"Const[11]"),
        Gives(u"a = set {1, 2}; b = set {2, 3}; c = set {1, 2, 3}; a + b === c", u"true"),
        // Values after setting proxies.
        Evaluates(u"real x; y = x - x", {{u"x", 5}}, u"y", {0}),
        Evaluates(u"real p; q = if (p < 0) 1 else 2", {{u"p", -1}}, u"q", {1}),
        Evaluates(u"real p; q = if (p < 0) 1 else 2", {{u"p", 3}}, u"q", {2}),
        Evaluates(u"real p; r = if (p < 0) 1", {{u"p", 3}}, u"r", {0}),
        Evaluates(u"real x; t = sum (i <: set {1, 2, 3}) i * x; t", {{u"x", 2}}, nullptr, {12}),
        Evaluates(u"real x; set (i <: set {1, 2, 3}) i * x", {{u"x", 2}}, nullptr, {2, 4, 6}),
        Evaluates(u"real x, y; v = vector {x, x * y, 3}", {{u"x", 2}, {u"y", 5}}, u"v", {2, 10, 3}),
        Evaluates(u"real x; d = df (x) x ** 3 + 2 * x", {{u"x", 2}}, u"d", {14}),
        Evaluates(u"real a, b; a < b && b > 0 || a > 5", {{u"a", 1}, {u"b", 2}}, nullptr, {1}),
        FailsToEvaluate(u"real x; z = 1 / x", {{u"x", 0}}, u"z", 0.0, code::kInvalidArgument, u"Math.Power"),
        // The built-in name space.
        Gives(u"Math.Sqrt(4)", u"Const[2]"),
        Gives(u"Math.ACos(-1)", u"Const[3.141592653589793]"),
        Gives(u"Math.ATan2(y: 1, x: 1)", u"Const[0.7853981633974483]"),
        Gives(u"Math.pi", u"Const[3.141592653589793]"),
        Gives(u"Math === Math", u"true"),
        Gives(u"ToString(42) === \"\"", u"true"),
        Gives(u"CompareFormulas(Formula1: 1, Formula2: 2) < 0", u"true"),
        Gives(u"Time.Interval(Days: 1, Hours: 2)", u"Const[93600]"),
        Gives(u"Timestamp.Date(Year: 2000, Month: 1, Day: 2, Timezone: \"Z\")", u"Const[86400]"),
        Gives(u"Date.Date(Year: 2024, Month: 1, Day: 15, Hour: 9, Minute: 30, Timezone: \"EST\")",
              u"Date[2024-01-15T09:30:00.000]"),
        Gives(u"Date.Date(Year: 2000, Month: 1, Day: 2, Timezone: \"Z\") - Date.Date(Timezone: \"Z\")",
              u"Const[86400]"),
        Gives(u"f(Index: i) = (i - 3) ** 2; m = Math.Max(F: f, I1: 0, I2: 5); m.Value", u"Const[9]"),
        Gives(u"f(Index: i) = (i - 3) ** 2; m = Math.Min(F: f, I1: 0, I2: 5); m.Index", u"Const[3]"),
        Evaluates(u"f(t) = t; Math.Integral(F: f, X1: 1, X2: 3, N: 2)", {}, nullptr, {4}),
        Evaluates(u"real x; y = Math.Exp(x) * Math.Sin(x)", {{u"x", 0}}, u"y", {0}),
        FailsToEvaluate(u"real x; y = Math.Ln(x)", {{u"x", 0}}, u"y", 0.0, code::kInvalidArgument, u"Math.Log"),
        WithServer(Gives(u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Hour: 5)", u"Const[36000]")),
        WithServer(Evaluates(u"t = Timestamp.Now(); t + 1", {{nullptr, 86400}}, nullptr, {86401})),
        WithServer(Evaluates(u"d = Date.Now(); d - Date.Date(Timezone: \"Z\")", {{nullptr, 3600}}, nullptr, {3600})),
        FailsToEvaluate(u"System.UnknownReal", {}, nullptr, 0.0, 0x4001, u"System.Unknown"),
        // Compile failures with message and place.
        FailsToCompile(u"x", code::kUnknownName, u"Unknown name (x)", 1, 0),
        FailsToCompile(u"a = 1; a = 2", code::kSymbolRedefinition, u"Symbol redefinition (a)", 1, 9),
        FailsToCompile(u"a & b", code::kUnknownOperator, u"Unknown operator", 1, 2),
        FailsToCompile(u"/* x", code::kCommentsDoNotMatch, u"Comment operators do not match", 1, 0),
        FailsToCompile(u"1.2.3", code::kUnexpectedCharacterInConstant, u"Unexpected character in constant", 1, 0),
        FailsToCompile(u"( a", code::kBracketsDoNotMatch, u"Brackets do not match", 1, 0),
        FailsToCompile(u"real x; x / 0", code::kDividingByZero, u"Dividing by zero", 1, 12),
        FailsToCompile(u"a = 1;\n  b = a +\n  c", code::kUnknownName, u"Unknown name (c)", 3, 2),
        FailsToCompile(u"Math.Ln(0)", code::kInvalidArgumentValue, u"Invalid argument value", 1, 4),
        FailsToCompile(u"System.Error(\"stop\")", code::kErrorDirective, u"Error Directive ()", 1, 6),
        FailsToCompile(u"Timestamp.Now()", code::kUnexpected, u"Unexpected", 1, 9),
        FailsToCompile(u"g(Year: y) = y; g(3)", code::kUnexpectedCallArgument,
                       u"Unexpected function call argument (Year)", 1, 16),
    };
    return rows;
}

} // namespace zor_ac_test::corpus
