// The gang burn fields: the 67 field texts of the last burn file loaded for gang
// programming and the path it was chosen from. They belong to the process, not to the
// dialog: empty at start, kept across openings of the dialog, changed only by a load that
// read the whole file.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"

#include <string>

namespace velmar {

struct GangBurnFields {
    std::string path;        // the chosen path; empty until a file was chosen
    BurnImage image;         // the lot history code stays empty
    std::string loadedPath;  // the file the image came from; empty until a load succeeded
};

// What the run programs from.
const GangBurnFields& gangBurnFields();

// Back to the empty state of program start (for tests).
void resetGangBurnFields();

// Shows the file-open dialog ("TXT", "Text file(*.txt)|*.TXT|"). A confirmed file becomes
// the chosen path; a cancel keeps the earlier one, possibly empty. Returns the chosen path.
const std::string& chooseGangBurnFilePath(Operator& op);

// Reads the file at the chosen path and takes its fields by position, and notes that path as
// theirs. On any failure the operator is told why and the fields keep their texts and their
// path; false then.
bool loadGangBurnFields(Operator& op);

}  // namespace velmar
