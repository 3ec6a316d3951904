// SPDX-License-Identifier: MIT
// torvel-gui: the TORVEL Citation Formatter window.

#include "ui/startup.h"

int main(int argc, char** argv) { return torvel::ui::RunApplication(argc, argv); }
