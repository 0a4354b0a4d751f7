/*
 * Reads and writes burn files, with the operator's messages as a layer on top. Both loaders go
 * through one path: the bytes are read whole, their shape is checked, the fields are taken and the
 * digest is made, and only then does the message layer tell of a failure or a shape problem.
 * Saving composes the complete text in memory first and hands it to the atomic writer.
 */
#include "burnfile/BurnFileStore.h"

#include "burnfile/BurnFileMessages.h"
#include "burnfile/BurnFileProgramming.h"
#include "common/Digest.h"
#include "common/Messages.h"

#include <new>
#include <sys/stat.h>

namespace velmar {

std::optional<LoadedBurnFile> readBurnFile(const std::string& path, FileReadFailure& failure, FieldTaking taking)
{
    std::string bytes;
    if (!readWholeFile(path, kMaxBurnFileBytes, bytes, failure))
        return std::nullopt;
    std::vector<ShapeProblem> problems = checkBurnFileShape(bytes);
    // The shape check has to come first: taking fields for programming uses its problems to decide
    // how the lines are read.
    BurnImage image =
        taking == FieldTaking::ForProgramming ? takeFieldsForProgramming(bytes, problems) : takeFieldsByPosition(bytes);
    // The digest covers the raw bytes, so two files with equal fields but different line ends get
    // different digests.
    return LoadedBurnFile{std::move(image), std::move(problems), sha256Hex(bytes)};
}

namespace {
std::optional<LoadedBurnFile> loadWithMessages(const std::string& path, Operator& op, FieldTaking taking)
{
    if (path.empty()) {
        op.message(msg::kOpeningFileError);
        return std::nullopt;
    }
    std::optional<LoadedBurnFile> loaded;
    FileReadFailure failure;
    try {
        loaded = readBurnFile(path, failure, taking);
    } catch (const std::bad_alloc&) {
        op.message(msg::kAllocatingFail, path);
        return std::nullopt;
    }
    if (!loaded) {
        const OperatorText text = readFailureText(path, failure, kMaxBurnFileBytes);
        op.message(text.text, text.details);
        return std::nullopt;
    }
    // Shape problems do not make the load fail; the problems travel with the result and the caller
    // decides.
    if (!loaded->problems.empty()) {
        const ShapeWarning warning = shapeWarning(loaded->problems);
        op.message(warning.text, warning.details);
    }
    return loaded;
}
}  // namespace

std::optional<BurnImage> loadBurnFileWithMessages(const std::string& path, Operator& op)
{
    std::optional<LoadedBurnFile> loaded = loadWithMessages(path, op, FieldTaking::ByPosition);
    if (!loaded)
        return std::nullopt;
    return std::move(loaded->image);
}

std::optional<LoadedBurnFile> loadBurnFileForProgramming(const std::string& path, Operator& op)
{
    return loadWithMessages(path, op, FieldTaking::ForProgramming);
}

bool saveBurnFile(const std::string& path, const BurnImage& image, FileWriteFailure& failure)
{
    return writeFileAtomically(path, composeBurnFile(image), failure);
}

bool saveBurnFile(const std::string& path, const BurnImage& image, std::string* error)
{
    return writeFileAtomically(path, composeBurnFile(image), error);
}

bool saveBurnFileWithMessages(const std::string& path, const BurnImage& image, Operator& op)
{
    if (path.empty()) {
        op.message(msg::kOpeningFileError);
        return false;
    }
    std::string text;
    try {
        text = composeBurnFile(image);
    } catch (const std::bad_alloc&) {
        op.message(msg::kAllocatingFail);
        return false;
    }
    struct stat info {};
    // Looked up before the write, since afterwards the path may exist because of it. A failing
    // stat counts as no existing file.
    const bool existed = ::stat(path.c_str(), &info) == 0;
    FileWriteFailure failure;
    if (!writeFileAtomically(path, text, failure)) {
        const OperatorText message = writeFailureText(path, failure, existed);
        op.message(message.text, message.details);
        return false;
    }
    op.message(msg::kSaveSuccessfully);
    return true;
}

}  // namespace velmar
