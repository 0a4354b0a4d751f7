// The gang burn fields: the 67 field texts of the last burn file loaded for gang
// programming and the path it was chosen from. They outlive the dialog: the window program
// keeps one set for its whole run and hands it to each gang dialog it opens. Empty at start,
// changed only by a load that read the whole file.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "burnfile/BurnFileShape.h"
#include "common/Operator.h"

#include <string>
#include <vector>

namespace velmar {

struct GangBurnFields {
    std::string path;                    // the chosen path; empty until a file was chosen
    BurnImage image;                     // taken for programming; the lot history code stays empty
    std::vector<ShapeProblem> problems;  // the loaded file's shape problems
    std::string loadedPath;              // the file the image came from; empty until a load succeeded
    std::string sha256;                  // of that file's bytes as loaded
};

// Shows the file-open dialog ("TXT", "Text file(*.txt)|*.TXT|"). A confirmed file becomes
// the chosen path; a cancel keeps the earlier one, possibly empty. Returns the chosen path.
const std::string& chooseGangBurnFilePath(GangBurnFields& fields, Operator& op);

// Reads the file at the chosen path and takes its fields for programming: line by line from
// a file whose only faults are its line ends, otherwise by position (the run then refuses
// it), and notes that path as theirs. A file not in its canonical shape is warned about as it
// loads. On any failure the operator is told why and the fields keep their texts and their
// path; false then.
bool loadGangBurnFields(GangBurnFields& fields, Operator& op);

}  // namespace velmar
