#include "overlay/Theme.h"

#include <QCoreApplication>

#include "platform/Appearance.h"

namespace ThemeNames {
const char* raw(Theme theme) {
    return theme == Theme::night ? "night" : "day";
}
}  // namespace ThemeNames

Theme currentTheme() {
    return platform::appearance::isDark() ? Theme::night : Theme::day;
}
