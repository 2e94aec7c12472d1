#include "update/views/UpdateBox.h"

#include <QHBoxLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "kit/Kit.h"
#include "kit/KitAccessibility.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"

namespace update {

namespace {
constexpr int kRowSpacing = 12, kLineSpacing = 3;
}  // namespace

QString UpdateBox::shown(std::string_view text, int limit) {
    // No more of the text is decoded than can be shown: a UTF-8 character takes at most four
    // bytes, so this prefix holds more than `limit` UTF-16 units whenever it is not the whole.
    const std::size_t prefix = 4 * (static_cast<std::size_t>(limit) + 1);
    const QString head =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(text.size(), prefix)));
    if (head.size() <= limit) return head;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(limit - 1);  // room for the ellipsis
    if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
    return head.left(std::max<qsizetype>(0, graphemes.position())) + QChar(0x2026);
}

QString UpdateBox::title(const Release& release) {
    return QStringLiteral("Mirl Tove ") + shown(release.version, kShownVersion) +
           QStringLiteral(" is available");
}

QString UpdateBox::caption(const Stage& stage, bool canInstallInPlace, const Release& release) {
    if (stage.kind == Stage::Kind::failed) return shown(stage.message, kShownText);
    if (!canInstallInPlace)
        return QStringLiteral(
            "Download it, quit Mirl Tove, then drag the new one to Applications.");
    const QString restart = QStringLiteral("Restarts Mirl Tove and keeps your settings.");
    return release.notes ? shown(*release.notes, kShownText) + QLatin1Char(' ') + restart : restart;
}

QString UpdateBox::buttonTitle(const Stage& stage, bool canInstallInPlace) {
    switch (stage.kind) {
        case Stage::Kind::downloading: {
            // Truncated, so 100 % shows only once the download is complete; a fraction outside
            // 0...1 (or not a number) is kept to it, never converted out of an int's range.
            const double f = stage.fraction >= 0 ? std::min(stage.fraction, 1.0) : 0.0;
            return QString::number(static_cast<int>(std::trunc(f * 100))) + QLatin1Char('%');
        }
        case Stage::Kind::failed:
            return QStringLiteral("Try again");
        case Stage::Kind::installing:
            return QStringLiteral("Installing…");
        case Stage::Kind::idle:
        case Stage::Kind::checking:
            break;
    }
    return canInstallInPlace ? QStringLiteral("Update") : QStringLiteral("Download");
}

UpdateBox::UpdateBox(UpdateSource& updates, Release release, QWidget* parent)
    : QWidget(parent), updates_(updates), release_(std::move(release)) {
    installKitAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);

    // One element for assistive technologies: the column carries both lines as its name.
    text_ = new QWidget(this);
    auto* lines = new QVBoxLayout(text_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kLineSpacing);
    title_ = new TextLine(title(release_), Palette::ui(13), Palette::Role::ink, text_);
    caption_ = new TextLine(QString(), Palette::ui(11), Palette::Role::faint, text_);
    caption_->setWrapping(true);
    for (TextLine* line : {title_, caption_}) {
        // The panel decides the width; the lines take what is left beside the button. A fixed
        // height would cap the wrapped caption at one line, so the height stays preferred.
        QSizePolicy policy = line->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setVerticalPolicy(QSizePolicy::Preferred);
        line->setSizePolicy(policy);
        Kit::hideFromAccessibility(line);
        lines->addWidget(line);
    }
    QSizePolicy column(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column.setHeightForWidth(true);
    text_->setSizePolicy(column);
    row->addWidget(text_, 1, Qt::AlignVCenter);

    button_ = new Pill(QString(), this);
    button_->setTabularDigits(true);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    connect(button_, &QAbstractButton::clicked, this, [this] { updates_.install(); });
    connect(&updates_, &UpdateSource::changed, this, &UpdateBox::refresh);
    refresh();
}

void UpdateBox::refresh() {
    const UpdateState s = updates_.state();
    caption_->setText(caption(s.stage, s.canInstallInPlace, release_));
    const QString label = buttonTitle(s.stage, s.canInstallInPlace);
    button_->setText(label);
    button_->setAccessibleName(label);
    button_->setEnabled(!s.stage.busy());
    text_->setAccessibleName(title_->text() + QStringLiteral(", ") + caption_->text());
}

}  // namespace update
