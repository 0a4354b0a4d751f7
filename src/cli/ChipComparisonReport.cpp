/*
 * Prints the verdict of a comparison and its differing fields, then names the parts that were not
 * compared, and sets the same results as JSON. The verdict depends on the differences alone, so it
 * can be good while some parts went unchecked.
 */
#include "cli/ChipComparisonReport.h"

#include "cli/FieldDifferences.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "records/RecordMessages.h"

#include <tuple>

namespace velmar::cli {

void reportComparison(CommandContext& context, const ChipComparison& comparison)
{
    context.out.line(comparison.differences.empty() ? msg::kVerifyOk : msg::kVerifyError);
    for (const FieldDifference& difference : comparison.differences)
        context.out.line("  " + differenceLine(difference));
    json::Value notCompared = json::Value::array();
    std::string text;
    // With secretsCompared false and userZonesCompared true, the list holds just "secrets" and the
    // text has no separator.
    for (const auto& [compared, what, key] :
         {std::tuple{comparison.secretsCompared, &msg::kResolveSecretsHidden, "secrets"},
          std::tuple{comparison.userZonesCompared, &msg::kResolveUserZonesSkipped, "userZones"}}) {
        if (compared)
            continue;
        notCompared.push(key);
        text += (text.empty() ? "" : punct::kSemicolon.str()) + what->str();
    }
    if (!text.empty())
        context.out.line(msg::kResolveNotCompared + text);
    context.out.set("differences", differencesJson(comparison.differences));
    context.out.set("notCompared", std::move(notCompared));
}

}  // namespace velmar::cli
