#pragma once
// One tile of the mode grid: the mode's symbol over its title. Assistive technologies read the
// title and " mode", and the selected state.
#include "engine/Mode.h"
#include "kit/Tile.h"

class ModeTile : public Tile {
    Q_OBJECT

public:
    explicit ModeTile(Mode mode, QWidget* parent = nullptr);
    Mode mode() const { return mode_; }

private:
    Mode mode_;
};
