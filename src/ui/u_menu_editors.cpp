// TF_Menu::Men_LyricsClick, Men_ModulesClick, Men_GimmicksClick: the editors
// come with a later version of the program (the menu items stay disabled
// until then).
#include "u_menu.h"

void TF_Menu::Men_LyricsClick() {}
void TF_Menu::Men_ModulesClick() {}
void TF_Menu::Men_GimmicksClick() {}
