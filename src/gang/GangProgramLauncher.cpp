/*
 * Keeps the dialog on the stack, so it is gone once exec returns.
 */
#include "gang/GangProgramLauncher.h"

#include "gang/CGangProgramDlg.h"

void runGangProgramDialog(QWidget* owner, velmar::ReaderDriver& driver)
{
    CGangProgramDlg dialog(driver, nullptr, owner);
    dialog.exec();
}
