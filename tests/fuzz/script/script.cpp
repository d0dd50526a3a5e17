// The script parser and the expressions in it: every text parses into a tree and a list of
// errors, and every line that parses as an expression evaluates to a value or an error, within
// the limits on nesting and text size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/scenario/Expression.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"

using namespace scenario;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseResult parsed = Parser::Parse("fuzz.txt", text);
    Program program;
    Diagnostics errors;
    program.Add(std::move(parsed.script), errors);
    ParameterStore params = program.MakeParameters();
    params.Declare("n", 3);
    params.Declare("t", "text");
    params.Declare("f", true);

    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string error;
        if (auto expr = Expression::Parse(text.substr(start, end - start), error)) {
            if (auto value = expr->Evaluate(params, error)) {
                if (value->IsText() && value->ToString().size() > Expression::kMaxTextBytes) std::abort();
                params.TrySet("t", *value);
            }
            expr->Names();
        }
        start = end + 1;
    }
    ParameterStore restored = program.MakeParameters();
    restored.Restore(params.ToJson());
    return 0;
}
