// The configuration dialog's two burn file commands, without widgets: the dialog does its
// data exchange and calls one of these.
//
// The burn file carries neither the lot history code nor the card-type or secure-code texts:
// making a file never saves them, and a viewed file never sets them. The dialog keeps its own
// values of those three and sets only the 67 burn file fields from a viewed file.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"

#include <optional>

namespace velmar {

// The file dialogs of both commands: default extension "TXT", one filter for text files.
FileDialogSpec burnFileDialogSpec();

// "制作烧录文件": asks where to save and saves image as a burn file (atomically, readable by
// its owner only). A cancelled dialog shows "Openning file error" and writes nothing; a failed
// save shows its cause and leaves an existing file as it was; "ok! save successfully!" follows
// a save that is complete. The image's lot history code is not saved. True when saved.
bool makeBurnFileCommand(const BurnImage& image, Operator& op);

// "察看烧录文件": asks for a burn file and returns its 67 fields taken by position, with the
// lot history code empty. A cancelled dialog or a file that cannot be opened shows "Openning
// file error"; a file too large to be a burn file, no memory or a read error show their
// message; in each of these cases nothing is returned and the dialog stays as it was. A file
// not in its canonical shape is loaded all the same after a warning naming its first problem.
std::optional<BurnImage> viewBurnFileCommand(Operator& op);

}  // namespace velmar
