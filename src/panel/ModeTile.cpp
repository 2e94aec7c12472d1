#include "panel/ModeTile.h"

ModeTile::ModeTile(Mode mode, QWidget* parent)
    : Tile(Modes::title(mode), Modes::symbol(mode), parent), mode_(mode) {
    setAccessibleName(QString(Modes::title(mode)) + " mode");
}
