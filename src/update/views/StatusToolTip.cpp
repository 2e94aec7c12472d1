/*
 * Borrows its wording from UpdateBox::title, so the tool tip shortens a long version exactly as
 * the offer row does.
 */
#include "update/views/StatusToolTip.h"

#include "kit/Kit.h"
#include "update/views/UpdateBox.h"

namespace update {

QString statusToolTip(const std::optional<Release>& available) {
    return Kit::plainToolTip(available ? UpdateBox::title(*available)
                                       : QStringLiteral("Mirl Tove"));
}

}  // namespace update
