#include "panel/PanelModel.h"
