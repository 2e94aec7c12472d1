/*
 * Lists the apps that pause the paper screen and lets the user add or remove them. Clicks only
 * tell the model; its changed signal leads to refresh(), which sorts the model's apps afresh and
 * calls rebuildRows() when they differ from shown_. The row box lives in a slot of the column,
 * either directly or inside a scroll area, and rebuildRows() moves it between the two. Adding goes
 * through the injected chooser, and a selection the model does not fully accept ends in a single
 * alert that runs without blocking.
 */
#include "panel/PaperAppExceptions.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/GenericAppIcon.h"
#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/ScrollIndicator.h"
#include "kit/Symbols.h"
#include "kit/TextLine.h"

namespace {

// The three belong together: 5 rows of 28 points fill exactly the 140 points of the scroll area.
// Change one and the others must follow.
constexpr int kRowHeight = 28, kVisibleRows = 5, kScrollHeight = 140;

// An application's icon in an 18-point frame, or the generic one when it has none or none was
// found.
class AppIcon : public QWidget {
public:
    AppIcon(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setFixedSize(18, 18);
        Kit::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p;
        Kit::begin(p, this);
        if (image_.isNull())
            GenericAppIcon::draw(p, QRectF(rect()));
        else
            p.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

// The 28-point square is the click target. The glyph (14 points) and the focus ring (18 points)
// are both centred in it.
class RemoveButton : public QAbstractButton {
public:
    RemoveButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(28, 28);
        setAccessibleName(QStringLiteral("Remove ") + name);
        Kit::setPlainToolTip(this, QStringLiteral("Remove ") + name);
        Kit::takesKeyboardFocus(this);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p;
        Kit::begin(p, this);
        Symbols::draw(p, "minus.circle", QRectF(7, 7, 14, 14),
                      Palette::color(Palette::Role::faint, this));
        if (Kit::showsFocusRing(this)) {
            p.setPen(QPen(Palette::sunDeep(), 1.5));
            p.drawEllipse(QRectF(5, 5, 18, 18));
        }
    }
};

// A run of zeros alone becomes empty, so "0" and "00" count as the same number.
QString withoutLeadingZeros(const QString& digits) {
    int i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    return digits.mid(i);
}

// The comparison a file browser uses: case ignored, runs of digits by their value, the rest
// by the locale's collation (or plain caseless order where the locale has none).
int naturalCompare(const QString& a, const QString& b, const QCollator& collator) {
    // Walks both names run by run, a run being all digits or all non-digits. "Tool 9" against
    // "Tool 10": the runs "Tool " tie, then 9 meets 10 and decides. Each run holds at least one
    // character, so the loop always advances.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a[i].isDigit(), digitB = b[j].isDigit();
        int ei = i, ej = j;
        while (ei < a.size() && a[ei].isDigit() == digitA) ++ei;
        while (ej < b.size() && b[ej].isDigit() == digitB) ++ej;
        const QString runA = a.mid(i, ei - i), runB = b.mid(j, ej - j);
        int order = 0;
        if (digitA && digitB) {
            // Compared as text, never converted, so a digit run of any length cannot overflow.
            // Without leading zeros the longer number is the larger (9 before 10), and equal
            // lengths compare digit by digit. "07" and "7" tie.
            const QString na = withoutLeadingZeros(runA), nb = withoutLeadingZeros(runB);
            order = na.size() != nb.size() ? (na.size() < nb.size() ? -1 : 1) : na.compare(nb);
        } else {
            order = collator.compare(runA, runB);
            if (order == 0) order = runA.compare(runB, Qt::CaseInsensitive);
        }
        if (order != 0) return order;
        i = ei;
        j = ej;
    }
    // All shared runs tied, so the name with nothing left comes first: "Notes" against "Notes2"
    // gives 0 - 1 = -1. Zero means equal for sorting, though the texts may differ in case or
    // leading zeros.
    return (a.size() - i) - (b.size() - j);
}

}  // namespace

std::vector<PaperAppExceptions::Entry> PaperAppExceptions::sortedApps(
    const QMap<QString, QString>& apps) {
    std::vector<Entry> entries;
    for (auto it = apps.begin(); it != apps.end(); ++it) entries.emplace_back(it.key(), it.value());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int byName = naturalCompare(a.second, b.second, collator);
        if (byName != 0) return byName < 0;
        // Identifiers are the map's keys and so unique, which gives apps of the same name one
        // fixed order. Without it, refresh() could not rely on comparing lists.
        return a.first < b.first;
    });
    return entries;
}

// The model and the services are kept by reference, not copied, so both must outlive this widget.
PaperAppExceptions::PaperAppExceptions(PanelModel& model, const PanelServices& services,
                                       bool compact, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), compact_(compact) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* intro = new TextLine(
        QStringLiteral("The paper screen pauses on all displays while a listed app is in front."),
        Palette::ui(12), Palette::Role::faint, this);
    intro->setWrapping(true);
    column->addWidget(intro);
    if (!compact_) {
        note_ = new TextLine(QString(), Palette::ui(12, Palette::Weight::medium),
                             Palette::Role::faint, this);
        column->addWidget(note_);
    }
    // Has no parent yet. The refresh() at the end of the constructor runs rebuildRows(), which
    // places it in the slot or in a scroll area and so gives it an owner.
    rowBox_ = new QWidget;
    rowLayout_ = new QVBoxLayout(rowBox_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    // Keeps the list's place between the text and the button, whichever of the row box or the
    // scroll area fills it.
    listSlot_ = new QVBoxLayout;
    listSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(listSlot_);
    add_ = new Pill(QStringLiteral("Add Apps…"), this);
    add_->setSymbol(QStringLiteral("plus"));
    column->addWidget(add_, 0, Qt::AlignLeft);
    connect(add_, &QAbstractButton::clicked, this, &PaperAppExceptions::chooseApps);
    connect(&model_, &PanelModel::changed, this, &PaperAppExceptions::refresh);
    refresh();
}

// Reads the layout, not the box's children: removed rows stay children until their deferred
// deletion.
QList<QWidget*> PaperAppExceptions::rows() const {
    QList<QWidget*> list;
    for (int i = 0; i < rowLayout_->count(); ++i)
        if (QWidget* w = rowLayout_->itemAt(i)->widget()) list << w;
    return list;
}

QWidget* PaperAppExceptions::makeRow(const Entry& entry) {
    auto* row = new QWidget;
    row->setFixedHeight(kRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // A missing icon service gives a null image, which AppIcon draws as the generic icon.
    line->addWidget(new AppIcon(
        services_.applicationIcon ? services_.applicationIcon(entry.first) : QImage(), row));
    auto* name = new TextLine(entry.second, Palette::ui(13), Palette::Role::ink, row);
    // The name's own width is ignored, so a long one cannot widen the panel or push the remove
    // button out; it gets just the space left over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Kit::setPlainToolTip(name, entry.second);
    line->addWidget(name, 1);
    auto* remove = new RemoveButton(entry.second, row);
    line->addWidget(remove);
    // Copied into the handler, because the entry belongs to a list that is gone by the time of the
    // click.
    const QString identifier = entry.first;
    connect(remove, &QAbstractButton::clicked, this,
            [this, identifier] { model_.removePauseApp(identifier); });
    return row;
}

void PaperAppExceptions::rebuildRows(const std::vector<Entry>& entries) {
    // Later, not now: the row's own remove button may be the one that led here.
    while (QLayoutItem* item = rowLayout_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Out of the layout but not yet deleted, the row would otherwise stay visible at its
            // old place, among the new ones.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    for (const Entry& entry : entries) {
        QWidget* row = makeRow(entry);
        rowLayout_->addWidget(row);
        row->show();  // at once, not on the next turn of the event loop
    }
    // Five apps stand at their natural height; the sixth brings the scroll area. The branches
    // below run only when this changes or on the first build, otherwise the new rows simply take
    // their place in the box.
    const bool scrolls = compact_ && int(entries.size()) > kVisibleRows;
    if (scrolls && !scroll_) {
        listSlot_->removeWidget(rowBox_);
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setFixedHeight(kScrollHeight);
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setWidget(rowBox_);
        // setWidget fills the widget's background again: the rows stand on the panel's paper.
        rowBox_->setAutoFillBackground(false);
        new ScrollIndicator(scroll_);
        // The remove buttons keep clear of the indicator.
        rowLayout_->setContentsMargins(0, 0, ScrollIndicator::kWidth + ScrollIndicator::kInset, 0);
        listSlot_->addWidget(scroll_);
        // A widget given a new parent is hidden until shown again.
        rowBox_->show();
        scroll_->show();
    } else if (!scrolls && (scroll_ || !built_)) {
        if (scroll_) {
            // The scroll area owns its widget and would delete the box with all rows, including a
            // remove button whose click is still being handled. Taking the box out first prevents
            // that.
            scroll_->takeWidget();
            delete scroll_;
            scroll_ = nullptr;
        }
        rowLayout_->setContentsMargins(0, 0, 0, 0);
        rowBox_->setParent(this);
        listSlot_->addWidget(rowBox_);
        rowBox_->show();
    }
    built_ = true;
}

void PaperAppExceptions::refresh() {
    const std::vector<Entry> entries = sortedApps(model_.pauseApps());
    // The model may signal changes that leave the list alone; skipping those keeps the rows, with
    // their focus and scroll position. built_ covers the first call with no apps, where the empty
    // list equals the empty shown_ but the box still needs its place.
    if (!built_ || entries != shown_) {
        shown_ = entries;
        rebuildRows(entries);
    }
    if (note_) {
        const auto note = model_.pauseNote();
        note_->setText(note.value_or(QString()));
        note_->setVisible(note.has_value());
    }
}

void PaperAppExceptions::chooseApps() {
    if (!services_.chooseApplications) return;
    const auto chosen = services_.chooseApplications(window());
    // Cancelling changes nothing, whereas an accepted choice also sets or clears the invalid flag.
    if (!chosen) return;
    setInvalidSelection(!model_.addPauseApps(*chosen));
}

void PaperAppExceptions::setInvalidSelection(bool invalid) {
    invalidSelection_ = invalid;
    // One alert at a time. Passing false only clears the flag; an open alert stays until it is
    // dismissed.
    if (!invalid || alert_) return;
    alert_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Some apps could not be added"),
                             QStringLiteral("Some apps could not be added"), QMessageBox::NoButton,
                             window());
    // Must come before open(), since changing a window's parent and flags hides it.
    putInFront(*alert_, this);
    Palette::dress(alert_);
    alert_->setTextFormat(Qt::PlainText);
    alert_->setInformativeText(
        QStringLiteral("Choose a macOS app with a valid bundle identifier."));
    alert_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    // The message in bold over the smaller explanation, as the system sets an alert.
    if (auto* message = alert_->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        message->setFont(Palette::ui(13, Palette::Weight::semibold));
    // Qt creates this label in setInformativeText(), so the lookup has to follow that call. Both
    // names are internal to Qt; if one is not found, that text just keeps its font.
    if (auto* more = alert_->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        more->setFont(Palette::ui(11));
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    // The alert deletes itself on closing, so the pointer is cleared here, before it could dangle
    // and block the next alert.
    connect(alert_, &QDialog::finished, this, [this] {
        alert_ = nullptr;
        invalidSelection_ = false;
    });
    // Returns at once, so the flag stays set and alert() answers the box until finished arrives.
    alert_->open();
}
