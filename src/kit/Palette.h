#pragma once
// The one source of colour and type for the panel and its kit. Colours are resolved for an
// appearance at paint time: a widget takes the appearance set on it or its nearest ancestor, else
// the system's, so two views in different appearances paint side by side. Fonts are the Debian
// faces closest to the intended ones, sized in pixels (points of the logical screen).
#include <QColor>
#include <QFont>
#include <QPalette>
#include <functional>
#include <optional>

class QWidget;

enum class Appearance { light, dark };

namespace Palette {

struct Triple {
    double r, g, b;
};

// The appearance's best match among "darkAqua" and "aqua" (nullopt when neither matches).
enum class Match { darkAqua, aqua };
// The dark triple only for a dark-aqua match; the light one otherwise, no match included.
QColor adaptive(std::optional<Match> match, Triple dark, Triple light);

// The adaptive colours, for an appearance or for the widget that paints.
enum class Role { paper, shade, card, knob, ink, faint, rule };
QColor color(Role role, Appearance appearance);
QColor color(Role role, const QWidget* widget);
// The fixed accents.
QColor sunDeep();
QColor sunLight();

// What the platform's own widgets draw with (menus, dialogs and their lists and fields, tool
// tips): paper windows, card fields, shade buttons, ink text, faint placeholders and disabled
// text, and the sun as the highlight under dark ink, for an appearance.
QPalette widgetPalette(Appearance appearance);

// The appearance a widget paints in: the nearest "appearance" set with setAppearance, else the
// system's.
Appearance appearanceOf(const QWidget* widget);
void setAppearance(QWidget* widget, std::optional<Appearance> appearance);
// Where the system's appearance comes from (light until someone says otherwise).
void setSystemAppearance(std::function<Appearance()> source);
Appearance systemAppearance();
// The system's appearance changed: every widget repaints now, each in the variant it now
// resolves to (nothing is rebuilt), and the platform's widgets take its palette.
void systemAppearanceChanged();

// Every window of the platform's widgets the application opens follows the system's
// appearance: the application's palette and type are the palette's (widgetPalette and ui 13;
// tool tips ui 12) for it, set by setSystemAppearance and systemAppearanceChanged. A window
// opened from a view with an appearance of its own (setAppearance) takes that one instead:
// dress it once it has its parent.
void dress(QWidget* window);

enum class Weight { regular, medium, semibold };
// The sans-serif interface face at a pixel size.
QFont ui(double size, Weight weight = Weight::regular);
// The serif face for the quiet italic lines (not italic by itself).
QFont serif(double size);
// The face behind serif(): the system face's serif design when it has one, else the named
// fallback; decided once per process.
QString serifFamily();

}  // namespace Palette
