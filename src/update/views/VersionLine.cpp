/*
 * Builds the version, dot, note and button once and keeps them all in the row. Each change of the
 * source runs refresh(), which asks the static content() what should follow the version and then
 * only sets texts and visibility. Since content() works from a plain UpdateState, the choice can
 * be tested without a widget.
 */
#include "update/views/VersionLine.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

#include "kit/Kit.h"
#include "kit/KitAccessibility.h"
#include "kit/Palette.h"
#include "kit/TextLine.h"

namespace update {

namespace {

constexpr int kSpacing = 4;
constexpr double kSize = 11;

// A borderless button that is just its underlined label; the whole label is the hit area.
class CheckButton : public QAbstractButton {
public:
    explicit CheckButton(QWidget* parent) : QAbstractButton(parent) {
        QFont font = Palette::ui(kSize);
        font.setUnderline(true);
        setFont(font);
        setText(QStringLiteral("Check for updates"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // With a Fixed size policy the layout uses this hint as the exact size. Rounding up keeps the
    // last glyph whole: an advance of 91.2 gives a width of 92.
    QSize sizeHint() const override {
        const QFontMetricsF fm(font());
        return QSize(int(std::ceil(fm.horizontalAdvance(text()))), int(std::ceil(fm.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p;
        Kit::begin(p, this);
        p.setPen(Palette::color(Palette::Role::faint, this));
        p.setFont(font());
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

TextLine* faintLine(const QString& text, QWidget* parent) {
    auto* line = new TextLine(text, Palette::ui(kSize), Palette::Role::faint, parent);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return line;
}

}  // namespace

VersionLine::Content VersionLine::content(const UpdateState& state) {
    Content c;
    c.version = QStringLiteral("Version ") + QString::fromStdString(state.currentVersion);
    // An offer outranks a running check and an earlier answer: the tail stays none, so refresh()
    // hides the dot as well.
    if (state.available) return c;
    // Tested before the answer, so an answer kept from an earlier check does not show while a new
    // one runs.
    if (state.stage.kind == Stage::Kind::checking) {
        c.tail = Content::Tail::note;
        c.note = QStringLiteral("Checking…");
    } else if (state.answer) {
        c.tail = Content::Tail::note;
        c.note = QString::fromStdString(*state.answer);
    } else {
        c.tail = Content::Tail::checkButton;
    }
    return c;
}

VersionLine::VersionLine(UpdateSource& updates, QWidget* parent)
    : QWidget(parent), updates_(updates) {
    installKitAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    version_ = faintLine(QString(), this);
    dot_ = faintLine(QStringLiteral("·"), this);
    Kit::hideFromAccessibility(dot_);
    note_ = faintLine(QString(), this);
    check_ = new CheckButton(this);
    // Equal stretches at both ends centre whatever is visible; hidden widgets take no room in the
    // row.
    row->addStretch(1);
    // The list type is spelled out because TextLine* and QAbstractButton* give a braced list no
    // common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{version_, dot_, note_, check_})
        row->addWidget(w, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(check_, &QAbstractButton::clicked, this, [this] { updates_.check(true); });
    connect(&updates_, &UpdateSource::changed, this, &VersionLine::refresh);
    // Fills the line for the first time, as changed() reports only later changes.
    refresh();
}

void VersionLine::refresh() {
    const Content c = content(updates_.state());
    version_->setText(c.version);
    dot_->setVisible(c.tail != Content::Tail::none);
    note_->setText(c.note);
    note_->setVisible(c.tail == Content::Tail::note);
    check_->setVisible(c.tail == Content::Tail::checkButton);
}

}  // namespace update
