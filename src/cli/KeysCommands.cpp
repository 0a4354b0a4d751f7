// velmar keys import / generate / list / selftest: master keys put into a PKCS#11 token and
// looked at there, never shown.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "common/HexText.h"
#include "common/Placeholders.h"
#include "production/MasterKeyFile.h"
#include "token/TokenKeySource.h"
#include "token/TokenKeyTools.h"
#include "token/TokenMessages.h"

namespace velmar::cli {

namespace {
// A missing --token and a URI that parse() refuses both end as usage errors, so callers always get
// a parsed URI.
token::TokenUri tokenOption(const CommandContext& context)
{
    const auto uri = context.call.value("--token");
    if (!uri)
        throw CommandError(exitcode::kUsage, msg::kTokenNeedsModule.str() + "--token");
    try {
        return token::TokenUri::parse(*uri);
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

// Turns the token layer's SeedKeyError into a CommandError. Later calls on the session can throw
// SeedKeyError as well, so each command wraps those itself.
std::unique_ptr<token::TokenSession> openSession(const token::TokenUri& uri)
{
    try {
        return token::TokenSession::open(uri);
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

// The space goes before a word once the text is no longer empty: "a" and "b" give "a b", and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The shared ending of import and generate. The labels are appended after the placeholders are
// filled, so nothing inside a label can be read as a placeholder.
int reportLabels(CommandContext& context, const Text& done, const std::string& token,
                 const std::vector<std::string>& labels)
{
    json::Value list = json::Value::array();
    for (const std::string& label : labels)
        list.push(label);
    context.out.set("token", token);
    context.out.set("keys", std::move(list));
    context.out.line(fillPlaceholders(done.view(), {token}) + joined(labels));
    return exitcode::kSuccess;
}

// Keeps three states apart: true, false, and null for an attribute without a value.
json::Value optionalFlag(const std::optional<bool>& flag)
{
    return flag ? json::Value(*flag) : json::Value();
}

std::string flagText(const char* name, const std::optional<bool>& flag)
{
    return std::string(name) + "=" + (flag ? (*flag ? "yes" : "no") : "?");
}
}  // namespace

// The option and the key file are checked before the session is opened, so a bad file ends the
// command before the token is touched.
int runKeysImport(CommandContext& context)
{
    const token::TokenUri uri = tokenOption(context);
    std::unique_ptr<production::MasterKeys> keys;
    try {
        keys = production::MasterKeys::load(context.operands.at(0));
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
    const auto session = openSession(uri);
    try {
        // importKeys runs while the arguments are evaluated. If it throws, reportLabels is never
        // entered and no result is set or printed.
        return reportLabels(context, msg::kTokenImported, session->label(), token::importKeys(*session, *keys));
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

int runKeysGenerate(CommandContext& context)
{
    const token::TokenUri uri = tokenOption(context);
    // A missing --sets reaches setsOfText as an empty text, so that function alone decides which
    // texts are accepted. A refusal comes before the session is opened.
    const std::string setsText = context.call.value("--sets").value_or("");
    const auto sets = token::setsOfText(setsText);
    if (!sets)
        throw CommandError(exitcode::kUsage, msg::kTokenBadSets.str() + setsText);
    const auto session = openSession(uri);
    try {
        return reportLabels(context, msg::kTokenGenerated, session->label(), token::generateKeys(*session, *sets));
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

// Text lines go out key by key, but the JSON members are set only after the loop. If the token
// fails midway, the keys printed so far stay on the screen and the JSON result has no list.
int runKeysList(CommandContext& context)
{
    const auto session = openSession(tokenOption(context));
    json::Value list = json::Value::array();
    try {
        for (const token::TokenKeyInfo& key : session->findKeys(std::nullopt)) {
            const std::string type = key.type ? token::keyTypeName(*key.type) : "?";
            json::Value shown = json::Value::object();
            shown.set("label", key.label);
            shown.set("id", toHex(key.id));
            shown.set("type", type);
            shown.set("bytes", key.length ? json::Value(static_cast<std::int64_t>(*key.length)) : json::Value());
            shown.set("sensitive", optionalFlag(key.sensitive));
            shown.set("extractable", optionalFlag(key.extractable));
            shown.set("sign", optionalFlag(key.sign));
            list.push(std::move(shown));
            // Attributes without a value show as "?" here where the JSON has null. A length of 32,
            // sensitive true and extractable unset give "32 bytes  sensitive=yes extractable=?".
            // The id is left out when it is empty.
            context.out.line(key.label + "  " + type + "  " +
                             (key.length ? std::to_string(*key.length) + " bytes" : std::string("? bytes")) + "  " +
                             flagText("sensitive", key.sensitive) + " " + flagText("extractable", key.extractable) +
                             " " + flagText("sign", key.sign) + (key.id.empty() ? "" : "  id=" + toHex(key.id)));
        }
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
    context.out.set("token", session->label());
    context.out.set("keys", std::move(list));
    return exitcode::kSuccess;
}

// Opens a TokenKeySource from the URI instead of a plain session. The self-test runs before
// anything is reported, so labels appear only after it has returned without throwing.
int runKeysSelftest(CommandContext& context)
{
    const token::TokenUri uri = tokenOption(context);
    try {
        const auto keys = token::TokenKeySource::open(token::keyNamesOfUri(uri));
        keys->selfTest();
        std::vector<std::string> labels;
        json::Value list = json::Value::array();
        // Walks the set numbers from 0 to kSeedSets - 1 and skips those without a key, so the list
        // may be shorter than kSeedSets and a label's position in it is not its set number.
        for (int set = 0; set < production::kSeedSets; ++set)
            if (const auto& key = keys->key(set)) {
                labels.push_back(key->label);
                list.push(key->label);
            }
        context.out.set("token", keys->session().label());
        context.out.set("keys", std::move(list));
        context.out.line(msg::kTokenSelftestPassed + keys->session().label() + " " + joined(labels));
        return exitcode::kSuccess;
    } catch (const production::SeedKeyError& error) {
        throw CommandError(exitcode::kUsage, error.what());
    }
}

}  // namespace velmar::cli
