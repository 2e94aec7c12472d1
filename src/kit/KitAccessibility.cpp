/*
 * Supplies the accessible interfaces for the kit's widgets. Qt calls factory() with an object, and
 * the first matching test there picks the wrapper class; Qt then owns and caches the returned
 * interface. The wrappers hold no state of their own: they read the control at each query, so they
 * need no updating when it changes. Actions go back through the control's own methods, so its
 * signals fire as they do for a press.
 */
#include "kit/KitAccessibility.h"

#include <QAccessibleWidget>

#include "kit/Disclosure.h"
#include "kit/InkSlider.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/MenuPill.h"
#include "kit/TextLine.h"
#include "kit/Tile.h"
#include "kit/Wordmark.h"

namespace {

// Stands for a widget that is hidden when its interface is created. Reporting no children drops
// the subtree from the accessible tree as well, so a hidden container hides what it holds.
class Hidden : public QAccessibleWidget {
public:
    explicit Hidden(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

class SwitchAccess : public QAccessibleWidget {
public:
    explicit SwitchAccess(InkSwitch* w) : QAccessibleWidget(w, QAccessible::CheckBox) {
        // Lets Qt report the objects connected to toggled(bool) as controlled by this switch.
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }
    // The cast holds because the constructor accepts nothing but an InkSwitch; the other wrappers
    // rely on the same rule.
    InkSwitch* control() const { return static_cast<InkSwitch*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return control()->title();
        if (t == QAccessible::Value) return control()->isChecked() ? "1" : "0";
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // The checked state changes before the knob moves, so a query during the spring already
        // gets the new state.
        s.checked = control()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::toggleAction(),
                QAccessibleActionInterface::pressAction()};
    }
    // Toggled by an assistive technology: at once, without the spring.
    void doAction(const QString&) override {
        // Both offered actions mean the same flip, so the name is not looked at. flip() has no
        // enabled test of its own, hence the one here.
        if (control()->isEnabled()) control()->flip(false);
    }
};

// Adds the value interface to the widget interface, so that assistive technologies can read and
// set the slider's number as well as its text.
class SliderAccess : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccess(InkSlider* w) : QAccessibleWidget(w, QAccessible::Slider) {}
    InkSlider* control() const { return static_cast<InkSlider*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The result travels as a void pointer, so it has to be cast to the value base first: with
        // two base classes that part lies at a different address from the object's start.
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return control()->title();
        if (t == QAccessible::Value) return QString::number(currentValue().toDouble(), 'f', 2);
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override {
        // Turns the slider's fraction into its own units: with a range of 10 to 30, a fraction of
        // 0.25 reads as 15.
        return control()->lower() +
               control()->fraction() * (control()->upper() - control()->lower());
    }
    void setCurrentValue(const QVariant& value) override {
        if (!control()->isEnabled()) return;
        // A request outside the range lands on the nearer end: 50 in a range of 10 to 30 becomes
        // 30. The clamp requires lower() not to exceed upper().
        control()->userSet(std::clamp(value.toDouble(), control()->lower(), control()->upper()));
    }
    QVariant maximumValue() const override { return control()->upper(); }
    QVariant minimumValue() const override { return control()->lower(); }
    QVariant minimumStepSize() const override { return 0.0; }
};

// A button that also reports whether it is the selected one; selection is read from the tile,
// while pressing goes through click().
class TileAccess : public QAccessibleWidget {
public:
    explicit TileAccess(Tile* w) : QAccessibleWidget(w, QAccessible::Button) {}
    Tile* control() const { return static_cast<Tile*>(widget()); }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = control()->selected();
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString&) override {
        if (control()->isEnabled()) control()->click();
    }
};

class MenuAccess : public QAccessibleWidget {
public:
    explicit MenuAccess(MenuPill* w) : QAccessibleWidget(w, QAccessible::ButtonMenu) {}
    MenuPill* control() const { return static_cast<MenuPill*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return control()->label();
        if (t == QAccessible::Value) return control()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction()};
    }
    // No enabled test is needed, because QAbstractButton::click() does nothing on a disabled
    // button. The click leads to MenuPill::open(), which shows the menu without waiting for it to
    // close.
    void doAction(const QString&) override { control()->click(); }
};

// The general wrapper for buttons without one of their own. QAccessibleWidget does not read a
// button's text(), so the spoken name has to come from the widget's accessibleName() or a label
// buddy.
class ButtonAccess : public QAccessibleWidget {
public:
    explicit ButtonAccess(QAbstractButton* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QAbstractButton* control() const { return static_cast<QAbstractButton*>(widget()); }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A disclosure header's checked state means open, so it is reported as expanded or
        // collapsed; exactly one of the two is set.
        if (qobject_cast<DisclosureHeader*>(control())) {
            s.expandable = true;
            s.expanded = control()->isChecked();
            s.collapsed = !control()->isChecked();
        }
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString&) override {
        if (control()->isEnabled()) control()->click();
    }
};

// Serves text that may be hidden at any time: role and state look at the flag at each query,
// whereas Hidden is chosen once, in factory().
class TextAccess : public QAccessibleWidget {
public:
    TextAccess(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // Interfaces are cached from the first query, which may come before the text is hidden.
    QAccessible::Role role() const override {
        return Kit::isHiddenFromAccessibility(widget()) ? QAccessible::NoRole
                                                        : QAccessibleWidget::role();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Kit::isHiddenFromAccessibility(widget())) s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// The class name is ignored and qobject_cast decides, so subclasses get the wrapper of their base.
// Order matters: InkSwitch and MenuPill are QAbstractButtons too, and the general button test
// would claim them if it came first.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    // For the controls this is the one place that looks at the flag, so it must be set before
    // their interface is first asked for.
    if (Kit::isHiddenFromAccessibility(w)) return new Hidden(w);
    if (auto* s = qobject_cast<InkSwitch*>(w)) return new SwitchAccess(s);
    if (auto* s = qobject_cast<InkSlider*>(w)) return new SliderAccess(s);
    if (auto* t = qobject_cast<Tile*>(w)) return new TileAccess(t);
    if (auto* m = qobject_cast<MenuPill*>(w)) return new MenuAccess(m);
    if (qobject_cast<Wordmark*>(w)) return new TextAccess(w, QAccessible::Heading);
    if (qobject_cast<TextLine*>(w)) return new TextAccess(w, QAccessible::StaticText);
    // The kit's other buttons (pills, the disclosure, the remove buttons) paint themselves too.
    if (auto* b = qobject_cast<QAbstractButton*>(w);
        b && b->metaObject()->className() != QByteArray("QPushButton") &&
        !b->inherits("QPushButton") && !b->inherits("QToolButton") && !b->inherits("QCheckBox") &&
        !b->inherits("QRadioButton"))
        return new ButtonAccess(b);
    // Null leaves the widget to Qt's other factories, which is how push buttons, tool buttons,
    // check boxes and radio buttons keep their standard interfaces.
    return nullptr;
}

}  // namespace

void installKitAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}
