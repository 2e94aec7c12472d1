/*
 * Supplies the sensor's reading, the system's automatic-brightness setting and the mapping from
 * room light to a level. The two queries answer nullopt when something they need is absent, so
 * callers can tell "unknown" from a real value. levelForLogLux() touches no hardware and expects
 * its input already converted to log10(lux + 1).
 */
#include "engine/AmbientLight.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/Forms.h"
#include "platform/LightSensor.h"
#include "platform/Loader.h"
#include "platform/ObjC.h"

namespace AmbientLight {
namespace {

// Pairs of lux and level. The lux values must stay strictly ascending: the search takes the first
// point not below v, and the interpolation divides by the distance between neighbours.
constexpr std::array<std::pair<double, double>, 8> kCurve = {{{0, 0.25},
                                                              {5, 0.32},
                                                              {20, 0.40},
                                                              {60, 0.50},
                                                              {150, 0.62},
                                                              {400, 0.78},
                                                              {1000, 0.92},
                                                              {3000, 1.0}}};

}  // namespace

bool available() {
    // The static keeps the first answer for the life of the process, so a sensor that appears
    // later goes unnoticed.
    static const bool found = platform::lightsensor::available();
    return found;
}

std::optional<double> lux() {
    if (!available()) return std::nullopt;
    return platform::lightsensor::lux();
}

std::optional<bool> autoBrightnessEnabled() {
    namespace objc = platform::objc;
    if (!platform::loader::open(platform::forms::kCoreBrightnessPath, RTLD_LAZY))
        return std::nullopt;
    objc::Class cls = objc::getClass("BrightnessSystemClient");
    if (!cls || !objc::isSubclassOf(cls, "NSObject")) return std::nullopt;
    objc::Id client = objc::allocInit(cls);
    objc::SEL sel = objc::selectorFromString("copyPropertyForKey:");
    if (!client || !objc::respondsToSelector(client, sel)) return std::nullopt;
    auto copy =
        reinterpret_cast<platform::forms::CopyPropertyForKey>(objc::methodForSelector(client, sel));
    double number = 0;
    // A failed copy gives nullopt and not false, although number starts at 0.
    if (!copy || !copy(client, sel, "DisplayBrightnessAuto", &number)) return std::nullopt;
    return number != 0;
}

double levelForLogLux(double v) {
    auto position = [](double luxValue) { return std::log10(luxValue + 1); };
    // Written as a negation so that NaN, which fails every comparison, also ends at the lowest
    // level.
    if (!(v > position(kCurve.front().first))) return kCurve.front().second;
    if (v > position(kCurve.back().first)) return kCurve.back().second;
    for (std::size_t i = 1; i < kCurve.size(); ++i) {
        const double x1 = position(kCurve[i].first);
        if (x1 < v) continue;
        const double x0 = position(kCurve[i - 1].first);
        const double y0 = kCurve[i - 1].second, y1 = kCurve[i].second;
        // For 10 lux v is about 1.041, between the points for 5 lux (0.778) and 20 lux (1.322).
        // That is 0.484 of the way, so the level is 0.32 + 0.08 * 0.484, about 0.359.
        return y0 + (y1 - y0) * (v - x0) / (x1 - x0);
    }
    return kCurve.back().second;
}

}  // namespace AmbientLight
