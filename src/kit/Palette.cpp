/*
 * Resolves colour roles for a widget and keeps the application's palette and fonts in step. The
 * appearance comes from the nearest widget up the parent chain that has one set, otherwise from
 * the system source, otherwise it is light. Self-painting widgets look colours up while painting,
 * so a change needs just a repaint; platform widgets take theirs from a QPalette, which has to be
 * built and set again. Call setSystemAppearance() to install the source and
 * systemAppearanceChanged() whenever its answer changes.
 */
#include "kit/Palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QToolTip>
#include <QVariant>
#include <QWidget>
#include <array>
#include <mutex>

namespace Palette {
namespace {

constexpr const char* kAppearanceProperty = "mirlAppearance";
// Inter stands in for the system face; it has no serif design, so the serif is the named
// fallback, and Charis SIL (a Charter cut, the nearest free relative) stands in when that is
// not installed.
constexpr const char* kUiFamily = "Inter";
constexpr const char* kSerifFallback = "Iowan Old Style";
constexpr const char* kSerifStandIn = "Charis SIL";

// One role's colour in both appearances, as red, green and blue from 0 to 1.
struct Adaptive {
    Triple dark, light;
};

// Indexed by the numeric value of Role, so the rows must stand in the enum's order; a new role
// needs a row at its own place and a larger array size.
constexpr std::array<Adaptive, 7> kAdaptive{{
    {{0.105, 0.102, 0.098}, {0.957, 0.945, 0.918}},  // paper
    {{0.15, 0.145, 0.137}, {0.925, 0.91, 0.878}},    // shade
    {{0.14, 0.136, 0.129}, {0.98, 0.973, 0.955}},    // card
    {{0.47, 0.455, 0.424}, {0.98, 0.973, 0.955}},    // knob
    {{0.91, 0.894, 0.855}, {0.11, 0.106, 0.098}},    // ink
    {{0.66, 0.643, 0.604}, {0.4, 0.388, 0.365}},     // faint
    {{0.235, 0.227, 0.212}, {0.835, 0.82, 0.784}},   // rule
}};

QColor fromTriple(Triple t) {
    return QColor::fromRgbF(float(t.r), float(t.g), float(t.b), 1.0f);
}

// A function-local static is built on first use, so the source can be set or read even while other
// globals are being initialised.
std::function<Appearance()>& systemSource() {
    static std::function<Appearance()> source;
    return source;
}

int qtWeight(Weight weight) {
    switch (weight) {
        case Weight::medium:
            return QFont::Medium;
        case Weight::semibold:
            return QFont::DemiBold;
        case Weight::regular:
            break;
    }
    return QFont::Normal;
}

// The platform's widgets of the whole application in the system's appearance. Widgets that set
// no palette or font of their own take these, and repaint when they change.
void dressApplication() {
    // Without a QApplication there is nothing to dress, so a source set earlier is stored but not
    // applied to palette or fonts until a later call.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const QPalette palette = widgetPalette(systemAppearance());
    QApplication::setPalette(palette);
    QApplication::setFont(ui(13));
    // Tool tips keep a palette and font of their own, which the application-wide ones do not
    // replace.
    QToolTip::setPalette(palette);
    QToolTip::setFont(ui(12));
}

}  // namespace

QColor adaptive(std::optional<Match> match, Triple dark, Triple light) {
    // An empty match differs from darkAqua, so it gives the light colour.
    return fromTriple(match == Match::darkAqua ? dark : light);
}

QColor color(Role role, Appearance appearance) {
    const Adaptive& a = kAdaptive[static_cast<std::size_t>(role)];
    return adaptive(appearance == Appearance::dark ? Match::darkAqua : Match::aqua, a.dark,
                    a.light);
}

QColor color(Role role, const QWidget* widget) {
    return color(role, appearanceOf(widget));
}

QColor sunDeep() {
    return fromTriple({0.969, 0.584, 0.122});
}

QColor sunLight() {
    return fromTriple({0.984, 0.69, 0.231});
}

QPalette widgetPalette(Appearance appearance) {
    const auto c = [appearance](Role role) { return color(role, appearance); };
    // Dark ink on the sun reads in either appearance.
    const QColor onSun = color(Role::ink, Appearance::light);
    QPalette palette;
    // Active and inactive windows get equal colours, so platform widgets do not change when their
    // window loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c(Role::paper));
        palette.setColor(group, QPalette::WindowText, c(Role::ink));
        palette.setColor(group, QPalette::Base, c(Role::card));
        palette.setColor(group, QPalette::AlternateBase, c(Role::shade));
        palette.setColor(group, QPalette::Text, c(Role::ink));
        palette.setColor(group, QPalette::Button, c(Role::shade));
        palette.setColor(group, QPalette::ButtonText, c(Role::ink));
        palette.setColor(group, QPalette::BrightText, c(Role::ink));
        palette.setColor(group, QPalette::PlaceholderText, c(Role::faint));
        palette.setColor(group, QPalette::ToolTipBase, c(Role::card));
        palette.setColor(group, QPalette::ToolTipText, c(Role::ink));
        palette.setColor(group, QPalette::Highlight, sunDeep());
        palette.setColor(group, QPalette::HighlightedText, onSun);
        palette.setColor(group, QPalette::Link, sunDeep());
        palette.setColor(group, QPalette::LinkVisited, sunDeep());
        // The bevels and edges: lighter and darker than the paper, by the appearance's rule.
        palette.setColor(group, QPalette::Light, c(Role::card));
        palette.setColor(group, QPalette::Midlight, c(Role::shade));
        palette.setColor(group, QPalette::Mid, c(Role::rule));
        palette.setColor(group, QPalette::Dark, c(Role::faint));
        palette.setColor(group, QPalette::Shadow, c(Role::faint));
    }
    palette.setCurrentColorGroup(QPalette::Active);
    // Disabled: the same surfaces with faint text.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        palette.setColor(QPalette::Disabled, QPalette::ColorRole(role),
                         palette.color(QPalette::Active, QPalette::ColorRole(role)));
    // Has to follow the copy above, which would otherwise overwrite the faint text with the active
    // ink.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, c(Role::faint));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c(Role::rule));
    return palette;
}

// Gives a window its own palette if it or an ancestor has an appearance set. Otherwise it stays
// untouched and goes on following the application's palette, which a palette of its own would
// override.
void dress(QWidget* window) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w->property(kAppearanceProperty).isValid()) {
            window->setPalette(widgetPalette(appearanceOf(window)));
            return;
        }
}

Appearance appearanceOf(const QWidget* widget) {
    // The nearest setting wins: a light panel inside a dark window is light, and so are the
    // panel's children.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kAppearanceProperty);
        if (v.isValid())
            return v.toInt() == int(Appearance::dark) ? Appearance::dark : Appearance::light;
    }
    return systemAppearance();
}

void setAppearance(QWidget* widget, std::optional<Appearance> appearance) {
    // An invalid QVariant removes the dynamic property, so with no appearance given the widget
    // inherits from its ancestors again. This repaints the subtree but does not renew a palette
    // that dress() has already set.
    widget->setProperty(kAppearanceProperty, appearance ? QVariant(int(*appearance)) : QVariant());
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
}

void setSystemAppearance(std::function<Appearance()> source) {
    // Stored before dressing, because dressApplication() asks the new source. An empty function
    // brings back the light default.
    systemSource() = std::move(source);
    dressApplication();
}

Appearance systemAppearance() {
    // The source is asked at each lookup, several times in one paint, so it should answer quickly.
    return systemSource() ? systemSource()() : Appearance::light;
}

void systemAppearanceChanged() {
    dressApplication();
    // The new palette does not reach colours that widgets look up in their own paintEvent(), so
    // these are repainted explicitly.
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

QFont ui(double size, Weight weight) {
    QFont font(kUiFamily);
    // Sizes are whole pixels, not points: 12.5 becomes 13, and the result must stay above zero for
    // Qt to accept it.
    font.setPixelSize(qRound(size));
    font.setWeight(QFont::Weight(qtWeight(weight)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString serifFamily() {
    static std::once_flag once;
    static QString family;
    // The installed families are listed once and the answer is kept, so a font installed while the
    // program runs is not noticed. The font database needs the application object to exist at the
    // first call.
    std::call_once(once, [] {
        const QStringList families = QFontDatabase::families();
        family = families.contains(kSerifFallback) ? kSerifFallback : kSerifStandIn;
    });
    return family;
}

QFont serif(double size) {
    QFont font(serifFamily());
    font.setPixelSize(qRound(size));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace Palette
