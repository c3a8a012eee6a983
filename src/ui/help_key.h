// installHelpKey: F1 in any window of the program that offers help opens the
// help document at that window's page. A window offers help by carrying its
// current help keyword in the dynamic property "helpKeyword" (see
// HelpViewer); a window without one (about, licence) ignores F1.
#pragma once

class QApplication;

void installHelpKey(QApplication& app);
