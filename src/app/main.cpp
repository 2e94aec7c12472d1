// Mirl Tove: the menu-bar application.
#include "app/ToveMain.h"

int main(int argc, char** argv) {
    return ToveMain::main(argc, argv);
}
