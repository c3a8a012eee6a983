// TF_Menu::Men_OptionsClick, Men_LizenzClick, Men_AboutClick: their windows
// come with a later version of the program (the menu items stay disabled
// until then).
#include "u_menu.h"

void TF_Menu::Men_OptionsClick() {}
void TF_Menu::Men_LizenzClick() {}
void TF_Menu::Men_AboutClick() {}
