// velmar's bash completion, made from its command and option tables when velmar is built, so
// that it completes every command and option the parser takes and nothing else.
#pragma once

#include <string>

namespace velmar::cli {

// The completion script, as installed in bash-completion's folder of completions. It needs
// bash-completion's helpers (_init_completion, _filedir), which load it.
std::string bashCompletionScript();

}  // namespace velmar::cli
