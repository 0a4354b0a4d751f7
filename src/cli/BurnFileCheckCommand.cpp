// velmar burnfile check: the shape check with every problem found, the fields that would
// lock or re-key the chips, and the 67 fields.
#include "burnfile/BurnFileRisks.h"
#include "burnfile/BurnFileShape.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "common/Messages.h"

namespace velmar::cli {

namespace {
json::Value problemJson(const ShapeProblem& problem)
{
    json::Value entry = json::Value::object();
    entry.set("fault", shapeFaultName(problem.fault));
    entry.set("line", problem.line);
    entry.set("column", problem.column);
    // The cast picks one signed 64-bit form for the unsigned size. It cannot overflow, as no more
    // than 1048576 bytes are read.
    entry.set("position", static_cast<std::int64_t>(problem.position));
    // The key is set either way, so a consumer finds "field" in every problem; a default
    // json::Value stands for no field.
    const auto field = shapeProblemField(problem);
    entry.set("field", field ? json::Value(burnFieldName(*field)) : json::Value());
    entry.set("text", describeShapeProblem(problem));
    return entry;
}

// These names are part of the machine-readable output, so changing one changes what scripts see. A
// new kind needs its own case here, or it is reported as "unknown".
std::string_view riskKindName(BurnRiskKind kind)
{
    switch (kind) {
    case BurnRiskKind::CounterZero: return "counter-zero";
    case BurnRiskKind::SecureCodeCounterLow: return "secure-code-counter-low";
    case BurnRiskKind::FuseByteSignature: return "fuse-byte-signature";
    case BurnRiskKind::CounterLowered: return "counter-lowered";
    }
    return "unknown";
}

json::Value riskJson(const BurnRisk& risk)
{
    json::Value entry = json::Value::object();
    entry.set("risk", riskKindName(risk.kind));
    entry.set("field", configField(risk.field).name);
    // The same test decides in checkFileToProgram whether --accept-risks is needed.
    entry.set("needsConfirmation", risk.needsConfirmation());
    entry.set("text", describeBurnRisk(risk));
    return entry;
}

// A field with its value; a secret is named with its value hidden.
json::Value fieldJson(const BurnField& field, const std::string& value)
{
    json::Value entry = json::Value::object();
    entry.set("field", burnFieldName(field));
    entry.set("label", burnFieldLabel(field));
    entry.set("line", field.line);
    entry.set("position", field.position);
    entry.set("width", field.width);
    entry.set("secret", isSecretField(field));
    // For a secret the "value" key is left out altogether, and "secret" tells the consumer why it
    // is absent.
    if (!isSecretField(field))
        entry.set("value", value);
    return entry;
}
}  // namespace

// Each finding goes to context.out twice, as structured data through set and as text through line
// or warning, so a change to one form usually needs the same change in the other.
int runBurnFileCheck(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    std::string bytes;
    FileReadFailure failure;
    // Done before anything is put out, so an unreadable file ends in an error alone, without a
    // partial report.
    if (!readWholeFile(path, kMaxBurnFileBytes, bytes, failure))
        throw CommandError(exitcode::kUsage, burnFileReadError(path, failure));
    const auto problems = checkBurnFileShape(bytes);
    const BurnImage image = takeFieldsByPosition(bytes);

    context.out.set("burnFile", path);
    context.out.set("canonical", problems.empty());
    json::Value problemList = json::Value::array();
    context.out.line(problems.empty() ? msg::kCliShapeGood : msg::kCliShapeProblems + std::to_string(problems.size()));
    for (const ShapeProblem& problem : problems) {
        problemList.push(problemJson(problem));
        context.out.line("  " + describeShapeProblem(problem));
    }
    context.out.set("problems", std::move(problemList));

    // Warnings only: the check says what programming would ask about.
    json::Value riskList = json::Value::array();
    // Risks are judged on the fields as taken by position, even when the shape has problems, and
    // they leave the exit code as it is.
    for (const BurnRisk& risk : checkBurnFileRisks(image.config)) {
        riskList.push(riskJson(risk));
        context.out.warning(describeBurnRisk(risk));
    }
    context.out.set("risks", std::move(riskList));

    json::Value fields = json::Value::array();
    context.out.line(msg::kCliFieldsHeading);
    for (const BurnField& field : burnFileLayout()) {
        const std::string& value = burnFieldText(image, field);
        fields.push(fieldJson(field, value));
        // One asterisk for each character, so a secret field cut short by the end of the file
        // shows fewer of them, but none of its digits.
        const std::string shown = isSecretField(field) ? std::string(value.size(), '*') : value;
        context.out.line("  " + std::string(burnFieldLabel(field)) + msg::kOpenParenthesis +
                         std::string(burnFieldName(field)) + msg::kCloseParenthesis + msg::kColon + shown);
    }
    context.out.set("fields", std::move(fields));
    // Only the shape decides the result: a canonical file with risks still succeeds, while one
    // problem is enough for the code that an unreadable file gives too.
    return problems.empty() ? exitcode::kSuccess : exitcode::kUsage;
}

}  // namespace velmar::cli
