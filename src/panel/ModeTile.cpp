/*
 * Builds a tile's title, symbol and accessible name from its mode's row.
 */
#include "panel/ModeTile.h"

ModeTile::ModeTile(Mode mode, QWidget* parent)
    : Tile(Modes::row(mode).title, Modes::row(mode).symbol, parent), mode_(mode) {
    setAccessibleName(QString(Modes::row(mode).title) + " mode");
}
