#pragma once
// The status item's tool tip: "Mirl Tove", or "Mirl Tove <version> is available" while a release
// is on offer. The result is ready to hand to a tool tip: a version that looks like markup is
// escaped so its characters show literally.
#include <QString>
#include <optional>

#include "update/Release.h"

namespace update {

QString statusToolTip(const std::optional<Release>& available);

}  // namespace update
