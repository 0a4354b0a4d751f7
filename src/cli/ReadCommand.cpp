// velmar read: a chip's type name, lot history code and configuration text; with -o also
// the first 32 bytes of user zones 0 to 3, saved as a burn file.
#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileStore.h"
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "config/ConfigZoneRead.h"

namespace velmar::cli {

namespace {
// Splits at each CR LF pair and leaves the pair out; a lone line feed stays within its line.
// "A\r\n\r\nB\r\n" gives "A", an empty line and "B": the break at the end adds no further line,
// and an empty text gives none.
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        // With no further break, end is npos and the difference is far larger than the text;
        // substr cuts it to what remains, so the last line comes out whole.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// Names and values are matched by position: image.fields must keep the order of kConfigFields, or
// values appear under the wrong names.
json::Value fieldsObject(const ConfigImage& image)
{
    json::Value fields = json::Value::object();
    for (std::size_t i = 0; i < kConfigFields.size(); ++i)
        fields.set(kConfigFields[i].name, image.fields[i]);
    return fields;
}
}  // namespace

int runRead(CommandContext& context)
{
    const auto output = context.call.value("--output");
    // Checked before the reader is opened, so an empty file name fails at once and not after the
    // chip has been read.
    if (output && output->empty())
        throw CommandError(exitcode::kUsage, msg::kCliOptionNeedsValue + std::string("--output"));
    // Settled before the session as well, so a problem with the code comes up while no chip is
    // powered. The code may be absent; the chip is then read without presenting one.
    const auto code = secureCodeFor(context, false);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    if (code)
        presentGuardedSecureCode(session.driver(), context.op, *code, context.call.has("--force"));
    const auto type = readCardTypeName(session.driver());
    if (!type)
        throw CommandError(exitcode::kReader, msg::kCliCardTypeUnread);
    context.op.nameBar(config::kProgressBar, msg::kCliReadingBar);
    BurnImage image;
    {
        // The inner block ends the life of held before any result is reported below.
        HeldMessages held(context.op);
        if (!readConfigZone(session.driver(), context.op, image.config, {}))
            held.fail(exitcode::kReader);
    }

    const std::string& lotHistory = image.config[ConfigFieldId::LotHistoryCode];
    const auto lines = textLines(BuildConfigurationText(image.config));
    context.out.set("seat", context.seat);
    context.out.set("cardType", *type);
    context.out.set("lotHistoryCode", lotHistory);
    json::Value linesValue = json::Value::array();
    for (const std::string& line : lines)
        linesValue.push(line);
    context.out.set("configurationText", std::move(linesValue));
    context.out.set("fields", fieldsObject(image.config));
    context.out.line(msg::kCliCardType + punct::kColon + *type);
    context.out.line(msg::kCliLotHistory + punct::kColon + lotHistory);
    for (const std::string& line : lines)
        context.out.line(line);

    // The user zones are read only for a burn file, while the session still holds the chip
    // powered. The configuration in image is the one read above, so both parts of the file come
    // from the same session.
    if (output) {
        image.userZones = readUserZoneLines(session.driver());
        FileWriteFailure failure;
        if (!saveBurnFile(*output, image, failure)) {
            // A target that is not a regular file gets its explanation from writeFailureText; for
            // other failures the text stored with the failure says enough.
            const std::string cause = failure.step == FileWriteStep::NotRegular
                                          ? writeFailureText(*output, failure, true).details
                                          : failure.text;
            throw CommandError(exitcode::kUsage, msg::kCliSaveFailed + *output + punct::kColon + cause);
        }
        json::Value zones = json::Value::array();
        for (const std::string& zone : image.userZones)
            zones.push(zone);
        context.out.set("userZones", std::move(zones));
        context.out.set("burnFile", *output);
        context.out.line(msg::kCliSaved + *output);
        // The file is saved either way; the warning tells that its contents were read without a
        // secure code having been presented.
        if (!code)
            context.out.warning(msg::kCliUnguardedBurnFile);
    }
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
