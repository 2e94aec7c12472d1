/*
 * Builds a text key for a list of screens and matches an old list of pointers with a new one,
 * comparing addresses without following them.
 */
#include "overlay/ScreenLayout.h"

#include <QStringList>

namespace ScreenLayout {

QString key(const std::vector<Screen>& screens) {
    QStringList parts;
    // The order counts: the same screens listed differently give another key.
    for (const Screen& s : screens) {
        parts << QStringLiteral("%1:{{%2, %3}, {%4, %5}}@%6")
                     .arg(s.display)
                     .arg(s.frame.x())
                     .arg(s.frame.y())
                     .arg(s.frame.width())
                     .arg(s.frame.height())
                     .arg(s.scale);
    }
    return parts.join(QLatin1Char('|'));
}

Change difference(const std::vector<const void*>& before, const std::vector<const void*>& after) {
    Change change;
    std::vector<bool> matched(before.size(), false);
    for (std::size_t a = 0; a < after.size(); ++a) {
        bool found = false;
        // A null entry in after matches nothing and is reported as added.
        for (std::size_t b = 0; b < before.size() && after[a]; ++b) {
            // Each old entry is used once: before {A, A} and after {A} keep (0, 0) and remove
            // index 1.
            if (!matched[b] && before[b] == after[a]) {
                matched[b] = true;
                change.kept.emplace_back(b, a);
                found = true;
                break;
            }
        }
        if (!found) change.added.push_back(a);
    }
    for (std::size_t b = 0; b < before.size(); ++b)
        if (!matched[b]) change.removed.push_back(b);
    return change;
}

}  // namespace ScreenLayout
