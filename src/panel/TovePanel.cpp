/*
 * Builds the panel's widgets once, then keeps them in step with the model. Data runs in a loop: a
 * control's signal calls a model setter or one of the panel's actions, and the model's changed
 * signal leads back to refresh, which pushes the current values into the controls. The update box
 * and the version line take their own path through refreshUpdates. Two animations run beside this,
 * one for the painted glow and one for the opacity of the tiles and sliders. Font smoothing and
 * the login item live outside the model and come from service callbacks, which are tested before
 * each call because they may be empty.
 */
#include "panel/TovePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "engine/LookPlan.h"
#include "engine/Settings.h"
#include "kit/CottonGrain.h"
#include "kit/Disclosure.h"
#include "kit/InkSlider.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/KitAccessibility.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/Rule.h"
#include "kit/TextLine.h"
#include "kit/Wordmark.h"
#include "panel/ModeTile.h"
#include "panel/PaperAppExceptions.h"
#include "panel/ScheduleEditor.h"

namespace {

constexpr const char* kPaperScreen = "Paper screen";
constexpr const char* kDither = "Disable temporal dithering";
constexpr const char* kSmoothing = "Font smoothing";
constexpr const char* kSchedule = "Change mode through the day";
constexpr const char* kLogin = "Open at login";
// Shared by the glow fade and the dimming of the tiles and sliders, so that both take equally
// long.
constexpr double kGlowMs = 350;

// The grayscale slider: the colour level in the colour mode; otherwise off at its lower end, up
// to the full gray level.
Settings::Range grayscaleRange(Mode mode) {
    // The second range starts at 0 and not at the gray level's own minimum, because the slider
    // needs room below that minimum to mean "off"; setGrayscaleValue turns that stretch back into
    // a switch.
    if (LookPlan::usesColorLevel(mode)) return Settings::colorLevel.range;
    return {0, Settings::grayLevel.range.max};
}

// The application's icon at 48 points, decorative; scaled down smoothly from the larger image.
class IconView : public QWidget {
public:
    IconView(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setFixedSize(48, 48);
        Kit::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A null image leaves the 48-point square blank but still takes its place in the header
        // row.
        if (image_.isNull()) return;
        const qreal scale = devicePixelRatioF();
        // The scaled copy is kept between paints and made again only when the pixel ratio changes,
        // as when the window moves to another screen. At ratio 2 the copy is scaled to fit 96 by
        // 96 pixels.
        if (shown_.isNull() || shown_.devicePixelRatio() != scale) {
            shown_ = image_.scaled(size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // The test above compares this stored ratio on the next paint.
            shown_.setDevicePixelRatio(scale);
        }
        QPainter p;
        Kit::begin(p, this);
        p.drawImage(QRectF(rect()), shown_);
    }

private:
    QImage image_, shown_;
};

// The layout is installed on the widget, which then owns it. Zero margins keep nested columns
// flush with the panel's own padding.
QVBoxLayout* columnOf(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

QString TovePanel::joinedNames(const QStringList& names, const QLocale& locale) {
    return locale.createSeparatedList(names);
}

// A pause note wins over the shortcut hint. Without one, the text names the look the shortcut
// leads to, not the one showing now.
QString TovePanel::hintText(const std::optional<QString>& pauseNote, bool enabled) {
    if (pauseNote) return *pauseNote;
    return enabled ? QStringLiteral("⌃⌥⌘ esc for true color") : QStringLiteral("⌃⌥⌘ esc for paper");
}

// The missing filters are reported first and alone: with no color filter at work, a conflict over
// the screen's color is not mentioned.
std::optional<QString> TovePanel::noticeText(bool filtersAvailable, const QStringList& conflicts) {
    if (!filtersAvailable)
        return QStringLiteral(
            "This version of macOS doesn't let Mirl Tove change the screen's "
            "color. The texture still works.");
    if (conflicts.isEmpty()) return std::nullopt;
    return joinedNames(conflicts, QLocale()) +
           QStringLiteral(" is also changing the screen's color. Quit it to see the real mode.");
}

TovePanel::TovePanel(PanelModel& model, UpdatesModel& updates, PanelServices services,
                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      updates_(updates),
      services_(std::move(services)),
      glowMotion_(new QVariantAnimation(this)),
      onMotion_(new QVariantAnimation(this)) {
    installKitAccessibility();
    setFont(Palette::ui(13));
    setFixedWidth(kWidth);
    // The service reports "disabled" while the panel keeps "on", hence the negation. With no
    // callback, smoothing counts as on.
    fontSmoothing_ = !(services_.fontSmoothingDisabled && services_.fontSmoothingDisabled());
    // Only the enabled status counts as on; a login item still waiting for approval shows as off,
    // and so does a missing callback.
    atLogin_ =
        services_.loginStatus && services_.loginStatus() == PanelServices::LoginStatus::enabled;
    // The starting value is set directly, so a panel created while the paper look shows has its
    // full glow in the first paint instead of fading in.
    glow_ = model_.paperShown() ? 1 : 0;
    glowMotion_->setDuration(int(kGlowMs));
    glowMotion_->setEasingCurve(Kit::easeOut());
    connect(glowMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        glow_ = v.toDouble();
        update();
    });
    onLook_ = model_.enabled() ? 1 : 0;
    onMotion_->setDuration(int(kGlowMs));
    onMotion_->setEasingCurve(Kit::easeOut());
    connect(onMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        onLook_ = v.toDouble();
        applyOnLook();
    });
    // The slots connected below dereference the widgets made here, so the building comes first.
    // The refresh at the end of the constructor gives the controls their first values.
    build();
    connect(&model_, &PanelModel::changed, this, &TovePanel::refresh);
    connect(&model_, &PanelModel::paperShownChanged, this, &TovePanel::paperShownMoved);
    connect(&updates_, &UpdatesModel::changed, this, &TovePanel::refreshUpdates);
    // On macOS Qt maps CTRL to the Command key, so this is Command-Q. The window context lets it
    // work whichever control in the panel's window has the focus.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &TovePanel::quitAction);
    refresh();
}

QSize TovePanel::sizeHint() const {
    // The fallback height serves only while no layout is installed; afterwards the height follows
    // the rows that are visible.
    return QSize(kWidth, layout() ? layout()->sizeHint().height() : 400);
}

void TovePanel::build() {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column_->setSpacing(kSpacing);
    // Ties the panel's size to the layout's size hint, so it grows and shrinks as the notice, the
    // schedule, the login note or an update box comes and goes.
    column_->setSizeConstraint(QLayout::SetFixedSize);
    header_ = buildHeader();
    controls_ = buildControls();
    column_->addWidget(header_);
    column_->addWidget(controls_);
    column_->addWidget(new Rule(this));
    // The footer row and the version line, which stands 4 points closer than the sections.
    footerBlock_ = new QWidget(this);
    footerColumn_ = columnOf(footerBlock_, kSpacing - 4);
    footer_ = buildFooter();
    footerColumn_->addWidget(footer_);
    column_->addWidget(footerBlock_);
    // Has to follow the lines above: it looks up controls_ in column_ and adds to footerColumn_.
    refreshUpdates();
}

QWidget* TovePanel::buildHeader() {
    auto* header = new QWidget(this);
    // 330 less 20 on either side leaves 290; the controls and the footer use the same width, so
    // their edges line up.
    header->setFixedWidth(kWidth - 2 * kPadding);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconView(services_.ownIcon ? services_.ownIcon() : QImage(), header));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(new Wordmark(30, header));
    QFont italic = Palette::serif(12);
    italic.setItalic(true);
    // Starts empty; refresh supplies the text.
    hint_ = new TextLine(QString(), italic, Palette::Role::faint, header);
    lines->addWidget(hint_);
    row->addLayout(lines);
    row->addStretch(1);
    main_ = new InkSwitch(kPaperScreen, true, header);
    row->addWidget(main_);
    connect(main_, &QAbstractButton::toggled, this, [this](bool on) { model_.setEnabled(on); });
    return header;
}

// Makes one labelled switch row and appends the switch to toggles_. toggle() finds it there by
// title, so titles must differ between rows, and switchRow() relies on the switch being a direct
// child of the row.
QWidget* TovePanel::switchRowFor(const QString& title, const QString& tip, QWidget* parent) {
    auto* rowWidget = new QWidget(parent);
    rowWidget->setObjectName(title);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* label = new TextLine(title, Palette::ui(13), Palette::Role::ink, rowWidget);
    // The switch carries the same title, so a visible label to assistive tools would announce it
    // twice.
    Kit::hideFromAccessibility(label);
    row->addWidget(label);
    row->addStretch(1);
    row->addSpacing(8);
    auto* toggle = new InkSwitch(title, false, rowWidget);
    row->addWidget(toggle);
    if (!tip.isEmpty()) {
        Kit::setPlainToolTip(rowWidget, tip);
        Kit::setPlainToolTip(toggle, tip);
    }
    toggles_ << toggle;
    return rowWidget;
}

QWidget* TovePanel::buildControls() {
    auto* block = new QWidget(this);
    block->setFixedWidth(kWidth - 2 * kPadding);
    auto* column = columnOf(block, kSpacing);

    notice_ = new TextLine(QString(), Palette::ui(11), Palette::Role::faint, block);
    notice_->setWrapping(true);
    column->addWidget(notice_);

    modeGrid_ = new QWidget(block);
    auto* grid = new QGridLayout(modeGrid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // tile() indexes tiles_ by the mode's integer value, so Modes::all has to list the modes in
    // the order of those values. Three tiles go in a row: index 4 lands in row 1, column 1.
    for (std::size_t i = 0; i < Modes::all.size(); ++i) {
        const Mode mode = Modes::all[i];
        auto* tile = new ModeTile(mode, modeGrid_);
        grid->addWidget(tile, int(i / 3), int(i % 3));
        connect(tile, &QAbstractButton::clicked, this, [this, mode] { selectMode(mode); });
        tiles_ << tile;
    }
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    column->addWidget(modeGrid_);

    sliderGrid_ = new QWidget(block);
    auto* sliders = new QGridLayout(sliderGrid_);
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setHorizontalSpacing(18);
    sliders->setVerticalSpacing(14);
    struct Cell {
        const char* title;
        Settings::Range range;
        std::function<void(double)> write;
    };
    // The titles are also the keys by which refresh finds the sliders, so a title changed here
    // must change there too. The connections below copy the write functions, so this local array
    // may end with the method. The last range fits the mode at build time; refresh sets it again
    // for later modes.
    const Cell cells[4] = {
        {"Matte paper", Settings::ink.range, [this](double v) { model_.setInk(v); }},
        {"Paper texture", Settings::cotton.range, [this](double v) { model_.setCotton(v); }},
        {"Amber", Settings::warmth.range, [this](double v) { model_.setWarmth(v); }},
        {"Grayscale", grayscaleRange(model_.mode()), [this](double v) { setGrayscaleValue(v); }},
    };
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QWidget(sliderGrid_);
        auto* stack = columnOf(cell, 7);
        auto* title = new TextLine(cells[i].title, Palette::ui(12, Palette::Weight::medium),
                                   Palette::Role::faint, cell);
        Kit::hideFromAccessibility(title);
        stack->addWidget(title);
        auto* slider = new InkSlider(cells[i].title, cells[i].range.min, cells[i].range.max, cell);
        stack->addWidget(slider);
        connect(slider, &InkSlider::moved, this, cells[i].write);
        sliders_ << slider;
        sliders->addWidget(cell, i / 2, i % 2);
        // Index 3 is the Grayscale entry of the array above; reordering the array means changing
        // this test, or refresh would rest the wrong slider.
        if (i == 3) grayCell_ = cell;
    }
    for (int c = 0; c < 2; ++c) sliders->setColumnStretch(c, 1);
    column->addWidget(sliderGrid_);
    column->addWidget(new Rule(block));

    auto* toggles = new QWidget(block);
    auto* list = columnOf(toggles, 12);
    apps_ = new PaperAppExceptions(model_, services_, true);
    pauseGroup_ = new Disclosure(QStringLiteral("Pause in selected apps"), apps_, 8, toggles);
    list->addWidget(pauseGroup_);
    // Support is asked once, here. Without it the row is never made, toggle(kDither) returns null,
    // and refresh tests for that.
    if (model_.ditherSupported()) {
        ditherRow_ = switchRowFor(
            kDither,
            QStringLiteral("Reduces shimmering between shades. Gradients may show more banding."),
            toggles);
        list->addWidget(ditherRow_);
        connect(toggle(kDither), &QAbstractButton::toggled, this,
                [this](bool on) { model_.setNoDither(on); });
    }
    list->addWidget(switchRowFor(
        kSmoothing, QStringLiteral("Quit and reopen an app to see the change in its text."),
        toggles));
    // toggle() finds the switch only once switchRowFor has added it, so each connection follows
    // its row.
    connect(toggle(kSmoothing), &QAbstractButton::toggled, this, &TovePanel::setFontSmoothing);
    list->addWidget(switchRowFor(kSchedule, QString(), toggles));
    connect(toggle(kSchedule), &QAbstractButton::toggled, this,
            [this](bool on) { model_.setAutoSchedule(on); });
    // Stays in the column at all times; refresh shows it only while the automatic schedule is on.
    schedule_ = new ScheduleEditor(model_, toggles);
    list->addWidget(schedule_);
    list->addWidget(switchRowFor(kLogin, QString(), toggles));
    connect(toggle(kLogin), &QAbstractButton::toggled, this, &TovePanel::setOpenAtLogin);
    loginLine_ = new TextLine(QString(), Palette::ui(11), Palette::Role::faint, toggles);
    loginLine_->setWrapping(true);
    list->addWidget(loginLine_);
    column->addWidget(toggles);
    column->addWidget(new Rule(block));
    return block;
}

QWidget* TovePanel::buildFooter() {
    // Needs footerBlock_ as its parent, so build creates that block before calling this method.
    auto* footer = new QWidget(footerBlock_);
    footer->setFixedWidth(kWidth - 2 * kPadding);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    maker_ = new Pill(QStringLiteral("Get the full Mirl"), footer);
    quit_ = new Pill(QStringLiteral("Quit"), footer);
    row->addWidget(maker_);
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(quit_);
    connect(maker_, &QAbstractButton::clicked, this, &TovePanel::openMakerSite);
    connect(quit_, &QAbstractButton::clicked, this, &TovePanel::quitAction);
    return footer;
}

ModeTile* TovePanel::tile(Mode mode) const {
    // value() gives null for an index outside the list instead of failing.
    return tiles_.value(int(mode));
}

// Returns null for an unknown title. refresh uses the result unchecked for the four titles set in
// buildControls.
InkSlider* TovePanel::slider(const QString& title) const {
    for (InkSlider* s : sliders_)
        if (s->title() == title) return s;
    return nullptr;
}

InkSwitch* TovePanel::toggle(const QString& title) const {
    // The main switch is made in the header and is not in toggles_, so it needs its own case.
    if (title == kPaperScreen) return main_;
    for (InkSwitch* s : toggles_)
        if (s->title() == title) return s;
    return nullptr;
}

QWidget* TovePanel::switchRow(const QString& title) const {
    InkSwitch* s = toggle(title);
    // The main switch has no row of its own, so it gives null, as an unknown title does.
    return s && s != main_ ? s->parentWidget() : nullptr;
}

// Picking a tile while the paper screen is off turns it on as well, which is what the tile's tool
// tip announces in that state.
void TovePanel::selectMode(Mode mode) {
    if (!model_.enabled()) model_.setEnabled(true);
    model_.setMode(mode);
}

// Gives the slider's position for the current mode. 0 stands for a gray filter that is off,
// although the model still holds a gray level.
double TovePanel::grayscaleValue() const {
    if (LookPlan::usesColorLevel(model_.mode())) return model_.colorLevel();
    if (LookPlan::colorFilterOn(model_.grayscale(), model_.mode())) return model_.grayLevel();
    return 0;
}

// Turns one slider position into a switch and a level. The threshold is half the lowest gray
// level: with a lowest level m, 0.6m turns grayscale on at level m, while 0.4m turns it off and
// leaves the stored level alone. In a mode with a color level there is no "off", and the value is
// only clamped.
void TovePanel::setGrayscaleValue(double v) {
    if (LookPlan::usesColorLevel(model_.mode())) {
        model_.setColorLevel(Settings::colorLevel.range.clamp(v));
        return;
    }
    const bool on = v >= Settings::grayLevel.range.min / 2;
    // The level goes in before the switch, so grayscale comes on with the new level and not with
    // the previous one.
    if (on) model_.setGrayLevel(Settings::grayLevel.range.clamp(v));
    if (on != model_.grayscale()) model_.setGrayscale(on);
}

void TovePanel::setFontSmoothing(bool on) {
    if (services_.setFontSmoothingDisabled) services_.setFontSmoothingDisabled(!on);
    // Reads the setting back instead of assuming the write worked, so the switch shows what the
    // system reports.
    fontSmoothing_ = !(services_.fontSmoothingDisabled && services_.fontSmoothingDisabled());
    refresh();
}

// Asks for the change, then takes the switch's state from the status the system reports. The note
// of the previous attempt is dropped first, so an old error doesn't outlive a later success.
void TovePanel::setOpenAtLogin(bool on) {
    loginNote_.reset();
    const auto change = on ? services_.registerLogin : services_.unregisterLogin;
    if (change)
        if (auto error = change())
            loginNote_ = QStringLiteral("macOS wouldn't change this: ") + *error;
    // With no status callback the item counts as not found, and the switch goes back to off.
    const auto status =
        services_.loginStatus ? services_.loginStatus() : PanelServices::LoginStatus::notFound;
    // A pending approval replaces any error text from the call above, since the remedy lies in
    // System Settings. It matters only when turning on.
    if (on && status == PanelServices::LoginStatus::requiresApproval) {
        loginNote_ = QStringLiteral("Allow Mirl Tove in System Settings → General → Login Items.");
        if (services_.openLoginItemsSettings) services_.openLoginItemsSettings();
    }
    atLogin_ = status == PanelServices::LoginStatus::enabled;
    refresh();
}

void TovePanel::openMakerSite() {
    if (services_.openUrl) services_.openUrl(makerSiteUrl());
}

void TovePanel::quitAction() {
    if (services_.terminateApp) services_.terminateApp();
}

// Both settings can be changed outside the application while the panel is hidden, so showEvent
// runs this before the panel appears. loginNote_ is left as the last login change set it.
void TovePanel::refreshSystemState() {
    atLogin_ =
        services_.loginStatus && services_.loginStatus() == PanelServices::LoginStatus::enabled;
    fontSmoothing_ = !(services_.fontSmoothingDisabled && services_.fontSmoothingDisabled());
    refresh();
}

void TovePanel::clearUpdateAnswer() {
    updates_.clearAnswer();
}

// Starts from the current glow, so a change in mid-fade turns around without a jump: if the look
// ends at 0.6, the glow runs from 0.6 to 0, again over the full 350 ms.
void TovePanel::paperShownMoved() {
    glowMotion_->stop();
    glowMotion_->setStartValue(glow_);
    glowMotion_->setEndValue(model_.paperShown() ? 1.0 : 0.0);
    glowMotion_->start();
}

// Makes the update box and its rule anew on each change but creates the version line only once.
// Deleting a widget also takes it out of its layout.
void TovePanel::refreshUpdates() {
    delete updateBox_;
    delete updateRule_;
    // Cleared at once, so updateBox() never hands out a deleted widget when no new box follows.
    updateBox_ = updateRule_ = nullptr;
    // With the header at 0 and the controls at 1, the box goes in at 2 and its rule at 3, pushing
    // the footer's rule down to 4.
    const int after = column_->indexOf(controls_) + 1;
    if (updates_.hasOffer()) {
        updateBox_ = updates_.makeUpdateBox(this);
        // The rule is made only together with a box, so two rules never stand next to each other.
        if (updateBox_) {
            updateRule_ = new Rule(this);
            column_->insertWidget(after, updateBox_);
            column_->insertWidget(after + 1, updateRule_);
        }
    }
    // While makeVersionLine returns null, each later change tries again.
    if (!versionLine_) {
        versionLine_ = updates_.makeVersionLine(footerBlock_);
        if (versionLine_) {
            footerColumn_->addWidget(versionLine_);
        }
    }
}

// Sets the controls from the model and the panel's own cached values. It can be run at any time
// after build and as often as needed, since it works from current state and not from what changed.
void TovePanel::refresh() {
    const bool enabled = model_.enabled();
    main_->setOn(enabled);
    hint_->setText(hintText(model_.pauseNote(), enabled));
    const auto notice = noticeText(model_.filtersAvailable(), model_.conflicts());
    notice_->setText(notice.value_or(QString()));
    notice_->setVisible(notice.has_value());

    const Mode mode = model_.mode();
    const double look = enabled ? 1 : 0;
    // A running fade is judged by its target, a resting one by its current value. A refresh for
    // some other setting halfway through switching on thus leaves the fade alone, while switching
    // off at 0.3 restarts it from 0.3 to 0.
    if (onMotion_->state() == QAbstractAnimation::Running ? onMotion_->endValue().toDouble() != look
                                                          : onLook_ != look) {
        onMotion_->stop();
        onMotion_->setStartValue(onLook_);
        onMotion_->setEndValue(look);
        onMotion_->start();
    }
    for (ModeTile* t : tiles_) {
        // While the paper screen is off no tile is marked, though the model still has a mode.
        t->setSelected(enabled && t->mode() == mode);
        Kit::setPlainToolTip(t, enabled ? QString()
                                        : QStringLiteral("Turns the paper screen on in ") +
                                              Modes::row(t->mode()).title);
    }

    // Only the sliders are disabled. The tiles are merely dimmed, because a click on one must
    // still turn the paper screen on.
    sliderGrid_->setEnabled(enabled);
    // Needed when no fade has ticked yet, as in the first refresh, where the opacity would
    // otherwise not be set.
    applyOnLook();
    // The red filter wins over grayscale: the grayscale slider rests in a red mode.
    grayCell_->setEnabled(!LookPlan::showsRed(mode));
    Kit::setOpacity(grayCell_, LookPlan::showsRed(mode) ? 0.4 : 1);
    slider("Matte paper")->setValue(model_.ink());
    slider("Paper texture")->setValue(model_.cotton());
    slider("Amber")->setValue(model_.warmth());
    InkSlider* gray = slider("Grayscale");
    const Settings::Range grayRange = grayscaleRange(mode);
    // The range goes first, so the value is set against the range of the current mode.
    gray->setRange(grayRange.min, grayRange.max);
    gray->setValue(grayscaleValue());

    if (InkSwitch* dither = toggle(kDither)) dither->setOn(model_.noDither());
    toggle(kSmoothing)->setOn(fontSmoothing_);
    toggle(kSchedule)->setOn(model_.autoSchedule());
    schedule_->setVisible(model_.autoSchedule());
    // A hidden editor is not refreshed; it catches up here when the schedule is turned on.
    if (model_.autoSchedule()) schedule_->refresh();
    toggle(kLogin)->setOn(atLogin_);
    loginLine_->setText(loginNote_.value_or(QString()));
    loginLine_->setVisible(loginNote_.has_value());
    update();
}

void TovePanel::showEvent(QShowEvent* event) {
    refreshSystemState();
    QWidget::showEvent(event);
}

void TovePanel::hideEvent(QHideEvent* event) {
    clearUpdateAnswer();
    QWidget::hideEvent(event);
}

void TovePanel::applyOnLook() {
    // Halfway through the fade the tiles stand at 0.775 and the sliders at 0.7; at 1 both are
    // fully opaque.
    Kit::setOpacity(modeGrid_, 0.55 + 0.45 * onLook_);
    Kit::setOpacity(sliderGrid_, 0.4 + 0.6 * onLook_);
}

// Paints from the back forward: paper color, grain, then the glow on top.
void TovePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    p.fillRect(area, Palette::color(Palette::Role::paper, this));
    CottonGrain::paint(p, area, 0.5);
    if (glow_ <= 0) return;
    // The glow sits near the top left corner: at a width of 330 its centre is 33 from the left
    // edge.
    const QPointF centre(area.width() * 0.10, area.height() * 0.06);
    QRadialGradient sun(centre, 190);
    QColor from = Palette::sunDeep(), to = Palette::sunDeep();
    // The strongest alpha is 0.16, at a full glow; at half a glow it is 0.08.
    from.setAlphaF(float(0.16 * glow_));
    to.setAlphaF(0);
    sun.setColorAt(0, from);
    sun.setColorAt(1, to);
    // Beyond the radius of 190 the gradient continues its last stop, which has alpha 0, so filling
    // the whole area tints only the circle.
    p.fillRect(area, sun);
}
