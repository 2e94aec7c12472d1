/*
 * Builds a collapsible section whose open state is kept in the header's checked flag alone, which
 * isOpen reads and setOpen writes. Clicks, keys and setOpen all lead to the button's toggled
 * signal, whose handler shows or hides the holder before it emits openChanged. Setting the state
 * it already has emits nothing, as toggled fires on a change only.
 */
#include "kit/Disclosure.h"

#include <QPainter>
#include <QVBoxLayout>

#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Symbols.h"

namespace {
constexpr double kChevron = 10, kGap = 6;
}

DisclosureHeader::DisclosureHeader(const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFont(Palette::ui(13));
    Kit::takesKeyboardFocus(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize DisclosureHeader::sizeHint() const {
    const QFontMetricsF fm(font());
    // Rounded up so that a fractional text width is not cut: a title 70.2 wide gives 16 + 70.2, so
    // 87.
    return QSize(int(std::ceil(kChevron + kGap + fm.horizontalAdvance(text()))),
                 int(std::ceil(fm.height())));
}

void DisclosureHeader::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const QColor ink = Palette::color(Palette::Role::ink, this);
    const QRectF chevron(0, (height() - kChevron) / 2, kChevron, kChevron);
    p.save();
    // The origin moves to the chevron's centre so that the quarter turn pivots there; the box
    // passed to draw then runs from -5 to 5.
    p.translate(chevron.center());
    if (isChecked()) p.rotate(90);
    Symbols::draw(p, "chevron.right", chevron.translated(-chevron.center()),
                  Palette::color(Palette::Role::faint, this), 1.3);
    p.restore();
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(kChevron + kGap, 0, width() - kChevron - kGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (Kit::showsFocusRing(this)) {
        p.setPen(QPen(Palette::sunDeep(), 1.5));
        // The line ends at the title's natural width, since the header itself may stretch much
        // wider.
        p.drawLine(QPointF(kChevron + kGap, height() - 0.75),
                   QPointF(sizeHint().width(), height() - 0.75));
    }
}

Disclosure::Disclosure(const QString& title, QWidget* content, int padding, QWidget* parent)
    : QWidget(parent),
      header_(new DisclosureHeader(title, this)),
      content_(content),
      holder_(new QWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* inner = new QVBoxLayout(holder_);
    inner->setContentsMargins(0, padding, 0, 0);
    inner->setSpacing(0);
    // The layout reparents the content to the holder, which from then on owns it and hides it
    // along with the padding.
    inner->addWidget(content_);
    column->addWidget(holder_);
    holder_->setVisible(false);
    connect(header_, &QAbstractButton::toggled, this, [this](bool open) {
        holder_->setVisible(open);
        emit openChanged(open);
    });
}

bool Disclosure::isOpen() const {
    return header_->isChecked();
}

void Disclosure::setOpen(bool open) {
    header_->setChecked(open);
}
