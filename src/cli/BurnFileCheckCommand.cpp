// velmar burnfile check: the shape check with every problem found, and the 67 fields.
#include "burnfile/BurnFileStore.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "cli/Stopgap.h"
#include "common/AtomicFile.h"
#include "common/Messages.h"

namespace velmar::cli {

int runBurnFileCheck(CommandContext& context)
{
    const std::string& path = context.operands.at(0);
    std::string bytes, error;
    if (!readWholeFile(path, kMaxBurnFileBytes, bytes, &error))
        throw CommandError(exitcode::kUsage, msg::kOpeningFileError + std::string("：") + path + "：" + error);
    const auto problems = stopgap::burnFileShapeProblems(bytes);
    const BurnImage image = takeFieldsByPosition(bytes);

    context.out.set("burnFile", path);
    context.out.set("canonical", problems.empty());
    json::Value problemList = json::Value::array();
    for (const std::string& problem : problems)
        problemList.push(problem);
    context.out.set("problems", std::move(problemList));
    context.out.line(problems.empty() ? msg::kCliShapeGood : msg::kCliShapeProblems + std::to_string(problems.size()));
    for (const std::string& problem : problems)
        context.out.line("  " + problem);

    json::Value fields = json::Value::array();
    context.out.line(msg::kCliFieldsHeading);
    for (const BurnField& field : burnFileLayout()) {
        const std::string& value = burnFieldText(image, field);
        const bool secret = field.configField >= 0 && isSecretField(static_cast<ConfigFieldId>(field.configField));
        const std::string name = field.configField >= 0
                                     ? std::string(kConfigFields[static_cast<std::size_t>(field.configField)].name)
                                     : "user zone " + std::to_string(field.userZone);
        const std::string label = stopgap::burnFieldLabel(field);
        json::Value entry = json::Value::object();
        entry.set("field", name);
        entry.set("label", label);
        entry.set("line", field.line);
        entry.set("position", field.position);
        entry.set("width", field.width);
        entry.set("secret", secret);
        if (!secret)
            entry.set("value", value);
        fields.push(std::move(entry));
        const std::string shown = secret ? std::string(value.size(), '*') : value;
        context.out.line("  " + label + "（" + name + "）：" + shown);
    }
    context.out.set("fields", std::move(fields));
    return problems.empty() ? exitcode::kSuccess : exitcode::kUsage;
}

}  // namespace velmar::cli
