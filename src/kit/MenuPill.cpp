/*
 * Paints a pull-down button and builds its menu, and draws text whose digits all take the same
 * width. A click runs open(), which shows a new menu from buildMenu(); picking an entry calls
 * choose(), which emits chosen(). The pill does not change current_ itself: the new choice appears
 * when the receiver calls setChoices().
 */
#include "kit/MenuPill.h"

#include <QMenu>
#include <QPainter>

#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Symbols.h"

namespace {

double digitCell(const QFontMetricsF& fm) {
    double widest = 0;
    for (QChar d : QStringLiteral("0123456789")) widest = std::max(widest, fm.horizontalAdvance(d));
    return widest;
}

}  // namespace

double tabularWidth(const QFontMetricsF& fm, const QString& text) {
    const double cell = digitCell(fm);
    double w = 0;
    // With a cell of 7 and a colon of 3, "1:05" measures 3 * 7 + 3 = 24, the same as "8:88".
    for (QChar c : text) w += c.isDigit() ? cell : fm.horizontalAdvance(c);
    return w;
}

void drawTabularText(QPainter& painter, const QPointF& start, const QString& text) {
    const QFontMetricsF fm(painter.font());
    const double cell = digitCell(fm);
    QPointF at = start;
    QString run;
    // Draws the characters gathered since the last digit as one string, then moves the pen past
    // them. It must run before a digit is placed, and once more at the end for trailing text.
    auto flush = [&] {
        if (run.isEmpty()) return;
        painter.drawText(at, run);
        at.rx() += fm.horizontalAdvance(run);
        run.clear();
    };
    for (QChar c : text) {
        if (!c.isDigit()) {
            run += c;
            continue;
        }
        flush();
        // Centres the digit: one 5 wide in a cell of 7 starts 1 to the right.
        painter.drawText(at + QPointF((cell - fm.horizontalAdvance(c)) / 2, 0), QString(c));
        at.rx() += cell;
    }
    flush();
}

MenuPill::MenuPill(const QString& label, int width, QWidget* parent)
    : QAbstractButton(parent), label_(label) {
    setAccessibleName(label);
    setFont(Palette::ui(12, Palette::Weight::medium));
    setFixedSize(width, 26);
    Kit::takesKeyboardFocus(this);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &MenuPill::open);
}

void MenuPill::setChoices(const QStringList& choices, int current) {
    if (choices == choices_ && current == current_) return;
    choices_ = choices;
    current_ = current;
    setText(currentText());
    update();
}

QString MenuPill::currentText() const {
    // Any index outside the list, such as the initial -1, means no choice and gives an empty text.
    return current_ >= 0 && current_ < choices_.size() ? choices_[current_] : QString();
}

void MenuPill::choose(int index) {
    // An open menu keeps the indices it was built with, so one may be past the end if the list has
    // shrunk since.
    if (index < 0 || index >= choices_.size()) return;
    emit chosen(index);
}

QMenu* MenuPill::buildMenu() {
    // The pill is the parent, so a menu that nobody deletes goes with it.
    auto* menu = new QMenu(this);
    Palette::dress(menu);
    menu->setAccessibleName(label_);
    for (int i = 0; i < choices_.size(); ++i) {
        QAction* action = menu->addAction(choices_[i]);
        // One choice of several: only the current one carries a mark (and reads as checked).
        action->setCheckable(i == current_);
        action->setChecked(i == current_);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    if (current_ >= 0 && current_ < choices_.size())
        menu->setActiveAction(menu->actions()[current_]);
    return menu;
}

void MenuPill::open() {
    QMenu* menu = buildMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void MenuPill::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(Palette::Role::shade, this));
    p.drawRoundedRect(box, 8, 8);
    // 10 points of padding, the text, at least nothing, 4 points, the chevrons: an 8-point
    // symbol stands about 10 points high and 7 wide.
    const double chevron = kChevronBox;
    const QRectF chevronBox(box.right() - 10 - chevron, box.center().y() - chevron / 2, chevron,
                            chevron);
    Symbols::draw(p, "chevron.up.chevron.down", chevronBox,
                  Palette::color(Palette::Role::faint, this));
    p.setPen(Palette::color(Palette::Role::ink, this));
    p.setFont(font());
    const QFontMetricsF fm(font());
    // At a width of 100 the chevrons start at 78, so the text gets 64, from 10 to 74; the clip
    // below cuts off longer text.
    const double room = chevronBox.left() - 4 - 10;
    p.save();
    p.setClipRect(QRectF(10, 0, room, box.height()));
    const double baseline = box.center().y() + (fm.ascent() - fm.descent()) / 2;
    drawTabularText(p, QPointF(10, baseline), currentText());
    p.restore();
    if (Kit::showsFocusRing(this)) {
        p.setPen(QPen(Palette::sunDeep(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 7.5, 7.5);
    }
}
