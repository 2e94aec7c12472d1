/*
 * Turns the platform's dark-appearance answer into a Theme, and a Theme into its fixed name.
 */
#include "overlay/Theme.h"

#include <QCoreApplication>

#include "platform/Appearance.h"

namespace Themes {

const char* raw(Theme theme) {
    return theme == Theme::night ? "night" : "day";
}

Theme current() {
    return platform::appearance::isDark() ? Theme::night : Theme::day;
}

}  // namespace Themes
