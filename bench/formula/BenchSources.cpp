/*
 * Generates model source text deterministically from a seed. ModelWriter draws every choice from
 * one SplitMix in a fixed order. It declares v1…v8 and writes two procedures, then adds lines that
 * are either a new procedure, about one in 40, or a definition tN. Each definition takes one of
 * seven shapes, with operands that are proxies or one of the last 24 definitions at most.
 * DagSource instead writes a chain in which each level uses the one below twice, ending in a
 * derivative.
 */
#include "bench/formula/BenchSources.h"

#include "bench/formula/BenchObjective.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace zor_bench {

namespace {

constexpr int kProxies = 8;
// How far back a line may reach for its operands.
constexpr int kWindow = 24;

class ModelWriter {
public:
    explicit ModelWriter(uint64_t seed) : random_(seed) {}

    std::string Write(int lines)
    {
        std::string text = "real v1";
        for (int k = 2; k <= kProxies; ++k)
            text += Numbered(", v", k);
        text += ";\n";
        // Two procedures before the first use, so every kind of line can be
        // written from the start.
        text += Procedure();
        text += Procedure();
        // The declaration and two procedures make three lines, so starting at 3 makes the total
        // exactly lines; lines = 5 adds two more.
        for (int line = 3; line < lines; ++line)
            text += Line();
        return text;
    }

private:
    // count must be positive; Recent guards definitions_, and CallOf relies on Write having
    // written two procedures first.
    int Pick(int count) { return static_cast<int>(random_.Next() % static_cast<uint64_t>(count)); }
    // 1 + Pick(97) runs from 1 to 97, so constants lie between 0.125 and 12.125 in steps of 1/8; a
    // draw of 3 gives 0.5.
    std::string Constant() { return Number(static_cast<double>(1 + Pick(97)) / 8); }
    std::string Proxy() { return Numbered("v", 1 + Pick(kProxies)); }
    // A recent definition, or a proxy before there is any.
    std::string Recent()
    {
        if (definitions_ == 0)
            return Proxy();
        // With 30 definitions, back lies in 0…23 and the name in t7…t30.
        const int back = Pick(std::min(definitions_, kWindow));
        return Numbered("t", definitions_ - back);
    }
    std::string Operand() { return Pick(4) == 0 ? Proxy() : Recent(); }
    std::string CallOf()
    {
        std::string call = Numbered("p", 1 + Pick(procedures_));
        // The one unlabelled argument binds only to a lone parameter.
        call += "(a: ";
        call += Operand();
        call += ", b: ";
        call += Operand();
        return call + ")";
    }

    std::string Procedure()
    {
        static const char* const bodies[] = {
            "a * Math.Sin(b) + Math.Exp(b * 0.25) * 0.5",
            "(a - b) ** 2 + Math.Cos(a) * b",
            "if (a < b) a * 2 else b + Math.ATan(a)",
            "Math.Sqrt(a * a + b * b + 1) / (1 + Math.Exp(b * 0.125))",
        };
        // Counted before naming, so the first is p1 and CallOf's range 1…procedures_ includes the
        // newest.
        ++procedures_;
        std::string line = Numbered("p", procedures_);
        line += "(a, b) = ";
        line += bodies[Pick(4)];
        return line + ";\n";
    }

    std::string Line()
    {
        if (Pick(40) == 0)
            return Procedure();
        // Every part is drawn before the text is joined, in a fixed order,
        // so the source does not depend on the order in which a compiler
        // evaluates the operands of +.
        std::vector<std::string> parts;
        const auto draw = [&parts](std::string part) { parts.push_back(std::move(part)); };
        std::vector<const char*> glue;
        switch (Pick(7)) {
        case 0:
            // The built-in comma operator sequences each draw left to right, which fixes the order
            // of the random calls.
            draw(Operand()), draw(Operand()), draw(Operand()), draw(Constant()), draw(Constant());
            glue = {"(", " - ", ") * (", " + ", ") / ", ""};
            break;
        case 1:
            draw(Recent()), draw(Operand()), draw(Operand());
            glue = {"Math.Exp(", " * 0.01) + Math.Sin(", ") * Math.Cos(", ")"};
            break;
        case 2:
            draw(CallOf()), draw(Constant()), draw(CallOf());
            glue = {"", " * ", " + ", ""};
            break;
        case 3:
            draw(Operand()), draw(Constant()), draw(Operand()), draw(Constant()), draw(Operand());
            glue = {"if (", " < ", ") ", " * ", " else Math.Ln(1 + ", " ** 2)"};
            break;
        case 4:
            draw(Constant()), draw(Constant()), draw(CallOf()), draw(Operand()), draw(Constant());
            glue = {"if (", " < ", ") ", " else ", " - ", ""};
            break;
        case 5:
            draw(Operand()), draw(Operand());
            glue = {"(sum (i <: set {1, 2, 3, 4}) i * ", ") + ", ""};
            break;
        default:
            draw(Operand()), draw(Constant()), draw(Operand()), draw(Operand());
            glue = {"", " ** 3 - ", " * ", " + Math.ATan(", ")"};
            break;
        }
        // glue holds one more piece than parts and frames them alternately; case 0 gives a form
        // like (t3 - v2) * (t5 + 0.5) / 1.5.
        std::string rhs = glue[0];
        for (std::size_t i = 0; i < parts.size(); ++i) {
            rhs += parts[i];
            rhs += glue[i + 1];
        }
        // Counted only after the operands are drawn, so a line refers at most to the previous
        // definition, never to itself.
        ++definitions_;
        std::string line = Numbered("t", definitions_);
        line += " = ";
        line += rhs;
        return line + ";\n";
    }

    SplitMix random_;
    int definitions_ = 0;
    int procedures_ = 0;
};

}  // namespace

std::string ModelSource(int lines, uint64_t seed)
{
    return ModelWriter(seed).Write(lines);
}

std::string DagSource(int n)
{
    std::string text = "real a0;\n";
    for (int k = 1; k <= n; ++k) {
        const std::string below = Numbered("a", k - 1);
        text += Numbered("a", k) + " = Math.Sin(" + below + ") + Math.Cos(" + below + ");\n";
    }
    // The prefix carries the whole statement, so n = 3 gives d = df (a0) a3; the text has n + 2
    // lines.
    text += Numbered("d = df (a0) a", n) + ";\n";
    return text;
}

}  // namespace zor_bench
