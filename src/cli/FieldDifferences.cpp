/*
 * Turns a list of field differences into a JSON array with one object for each, in the order
 * given.
 */
#include "cli/FieldDifferences.h"

namespace velmar::cli {

json::Value differencesJson(const std::vector<FieldDifference>& differences)
{
    json::Value list = json::Value::array();
    for (const FieldDifference& difference : differences) {
        json::Value entry = json::Value::object();
        entry.set("field", difference.name);
        entry.set("label", difference.jsonLabel);
        entry.set("secret", difference.secret);
        // For a secret field the entry tells only that it differs; neither value reaches the
        // output.
        if (!difference.secret) {
            entry.set("expected", difference.expected);
            entry.set("found", difference.found);
        }
        list.push(std::move(entry));
    }
    return list;
}

}  // namespace velmar::cli
