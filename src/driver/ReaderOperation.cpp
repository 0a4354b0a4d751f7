/*
 * Builds the name of a reader call for failure texts, leaving out the space or brackets of an
 * empty part.
 */
#include "driver/ReaderOperation.h"

namespace velmar {

std::string callText(ReaderOperation operation, std::string_view arguments, std::string_view subject)
{
    std::string text;
    if (!subject.empty())
        text.append(subject).append(" ");
    text.append(operationName(operation));
    if (!arguments.empty())
        text.append("(").append(arguments).append(")");
    return text;
}

}  // namespace velmar
