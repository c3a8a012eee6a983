// TF_Menu::Men_RecordsClick: its window comes with a later version of the program (the
// menu item stays disabled until then).
#include "u_menu.h"

void TF_Menu::Men_RecordsClick() {}
