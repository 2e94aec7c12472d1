/*
 * Tests the list of applications that pause the paper, in its compact and full forms, on its own
 * and inside the panel. A button click goes to the fake services or model, the model emits
 * changed(), and the list rebuilds its rows, which the tests then read back. Where looks matter,
 * the widgets are drawn into images and text, background and icon are measured there. Tests that
 * fill apps_ directly do so before building the list, or emit changed() themselves.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include "PanelTestSupport.h"
#include "kit/Disclosure.h"
#include "kit/GenericAppIcon.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/ScrollIndicator.h"
#include "kit/TextLine.h"
#include "panel/PaperAppExceptions.h"
#include "panel/TovePanel.h"

using namespace paneltest;

namespace {

class PaperAppExceptionsTest : public PanelFixture {
protected:
    FakeModel model;
    FakeSystem system;
    // Declared after system, since its initializer uses it. The closures read system when called,
    // so a test may set system.chosen later.
    PanelServices services = system.services();
    QStringList names(PaperAppExceptions& list) {
        QStringList out;
        // Reads the first text line in each row, which is the application's name.
        for (QWidget* row : list.rows()) out << row->findChild<TextLine*>()->text();
        return out;
    }
};

TEST_F(PaperAppExceptionsTest, SortedByNameNumbersByValueThenIdentifier) {
    // The expected order ignores case and compares digits as numbers: "editor 2" comes before
    // "Editor 10", which a plain comparison would put first. The two "Notes" tie and fall back to
    // the identifier, so "c.same" precedes "z.same".
    const auto sorted = PaperAppExceptions::sortedApps({{"b.two", "Editor 10"},
                                                        {"a.one", "editor 2"},
                                                        {"z.same", "Notes"},
                                                        {"c.same", "Notes"},
                                                        {"d.alpha", "alpha"}});
    QStringList order;
    for (const auto& [id, name] : sorted) order << id;
    EXPECT_EQ(order, (QStringList{"d.alpha", "a.one", "b.two", "c.same", "z.same"}));
}

TEST_F(PaperAppExceptionsTest, CompactScrollsOnlyPastFiveRows) {
    for (int i = 0; i < 5; ++i)
        model.apps_.insert(QString("id.%1").arg(i), QString("App %1").arg(i));
    PaperAppExceptions list(model, services, true);
    list.show();
    EXPECT_EQ(list.rows().size(), 5);
    EXPECT_EQ(list.scrollArea(), nullptr);
    // Writing to apps_ skips the model's setters, so the signal has to be sent by hand for the
    // list to rebuild.
    model.apps_.insert("id.5", "App 5");
    emit model.changed();
    ASSERT_NE(list.scrollArea(), nullptr);
    // Five rows of 28 each: the sixth is reached by scrolling.
    EXPECT_EQ(list.scrollArea()->height(), 140);
    EXPECT_EQ(list.rows().size(), 6);
    // The sixth row lies below the visible part but is not hidden.
    EXPECT_TRUE(list.rows()[5]->isVisibleTo(&list));
    EXPECT_EQ(list.rows()[0]->height(), 28);
    // The full form gets no scroll area even with the same six applications.
    PaperAppExceptions full(model, services, false);
    EXPECT_EQ(full.scrollArea(), nullptr);
}

// Only the full form shows the pause note.
TEST_F(PaperAppExceptionsTest, PauseNoteInTheFullFormOnly) {
    model.setPaused(true);
    auto texts = [](PaperAppExceptions& list) {
        QStringList shown;
        for (TextLine* line : list.findChildren<TextLine*>())
            if (!line->isHidden()) shown << line->text();
        return shown;
    };
    PaperAppExceptions full(model, services, false), compact(model, services, true);
    EXPECT_TRUE(texts(full).contains("Paused for Photos"));
    EXPECT_FALSE(texts(compact).contains("Paused for Photos"));
    // Both lists are alive, so this also checks that the note goes away on changed() and not just
    // when a list is built.
    model.setPaused(false);
    EXPECT_FALSE(texts(full).contains("Paused for Photos"));
}

// An application's name is outside text. Labels and accessible names carry it as it is, but Qt
// shows a tooltip as rich text when it looks like markup, so there the name has to be escaped.
TEST_F(PaperAppExceptionsTest, NamesWithMarkupShowLiterally) {
    model.apps_.insert("x.evil", "<img src=x>");
    PaperAppExceptions list(model, services, true);
    ASSERT_EQ(list.rows().size(), 1);
    auto* name = list.rows()[0]->findChild<TextLine*>();
    EXPECT_EQ(name->text(), "<img src=x>");
    QTextDocument tip;
    // Parsing the tooltip as HTML must give the name back. Unescaped, the tag would become an
    // image and the plain text would differ.
    tip.setHtml(name->toolTip());
    EXPECT_EQ(tip.toPlainText(), "<img src=x>");
    auto* remove = list.rows()[0]->findChild<QAbstractButton*>();
    EXPECT_EQ(remove->accessibleName(), "Remove <img src=x>");
    tip.setHtml(remove->toolTip());
    EXPECT_EQ(tip.toPlainText(), "Remove <img src=x>");
}

TEST_F(PaperAppExceptionsTest, AddThroughChooserAndAlertOnUnusableItem) {
    PaperAppExceptions list(model, services, true);
    // No value stands for a chooser that was cancelled, which must add nothing.
    system.chosen = std::nullopt;
    list.addButton()->click();
    EXPECT_TRUE(model.added_.isEmpty());
    system.chosen = QStringList{"/Applications/Iris.app", "/Applications/nobundle.app"};
    // The model's answer, not the paths, is what brings up the alert.
    model.addAnswer_ = false;
    list.addButton()->click();
    // The list hands both paths on unfiltered; telling usable from unusable is the model's work.
    EXPECT_EQ(model.added_, *system.chosen);
    // The usable application is listed although the call as a whole answered false.
    EXPECT_EQ(names(list), QStringList{"Iris.app"});
    EXPECT_TRUE(list.invalidSelection());
    ASSERT_NE(list.alert(), nullptr);
    EXPECT_EQ(list.alert()->text(), "Some apps could not be added");
    EXPECT_EQ(list.alert()->informativeText(),
              "Choose a macOS app with a valid bundle identifier.");
    // The chooser and the alert stand in front of the panel's own window.
    EXPECT_EQ(system.chooserOver, list.window());
    EXPECT_EQ(list.alert()->parentWidget(), list.window());
    // click() returned with the alert still open, so the test can dismiss it here. Dismissing it
    // also clears the flag.
    list.alert()->reject();
    EXPECT_FALSE(list.invalidSelection());
}

// The alert in the dark: dark, with light text, its message set in bold over the explanation.
TEST_F(PaperAppExceptionsTest, TheAlertInTheDark) {
    // Set before the list and its alert exist, so both are built in the dark.
    Palette::setSystemAppearance([] { return Appearance::dark; });
    PaperAppExceptions list(model, services, true);
    system.chosen = QStringList{"/Applications/nobundle.app"};
    model.addAnswer_ = false;
    list.addButton()->click();
    QMessageBox* alert = list.alert();
    ASSERT_NE(alert, nullptr);
    // The alert is sized to its contents before it is drawn, so the label has its final place when
    // it is measured.
    alert->adjustSize();
    const QImage shown = renderWindow(*alert, 2);
    saveArtifact(shown, "dark-alert.png");
    // The object name QMessageBox gives its own message label. Qt sets it, so a change there would
    // end the test at the assertion.
    auto* message = alert->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->font().weight(), QFont::DemiBold);
    EXPECT_EQ(message->font().family(), "Inter");
    // The label's rectangle is moved into the alert's coordinates, as the image shows the whole
    // alert.
    const auto [text, background] =
        textAndBackground(shown, QRect(message->mapTo(alert, QPoint(0, 0)), message->size()));
    // Lightness runs from 0 to 255, so the two limits leave a wide gap between background and
    // text.
    EXPECT_LT(background.lightness(), 60) << "not dark: " << background.name().toStdString();
    EXPECT_GT(text.lightness(), 180) << "not light: " << text.name().toStdString();
    alert->reject();
}

// An application without an icon, or no longer installed, shows the system's generic
// application icon, the kit's one drawing of it.
TEST_F(PaperAppExceptionsTest, AnApplicationWithoutAnIconShowsTheGenericOne) {
    model.apps_.insert("gone.app", "Gone");
    PaperAppExceptions list(model, services, true);
    // Relies on the icon being the first widget in the row. value(0) gives null for an empty list,
    // where an index would be out of range.
    QWidget* icon = list.rows()[0]->findChildren<QWidget*>().value(0);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->size(), QSize(18, 18));
    // 18 by 18 at a pixel ratio of 2 needs 36 by 36 pixels. The transparent fill matters because a
    // new QImage holds undefined pixels.
    QImage generic(36, 36, QImage::Format_ARGB32_Premultiplied);
    generic.setDevicePixelRatio(2);
    generic.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter p(&generic);
        GenericAppIcon::draw(p, QRectF(0, 0, 18, 18));
    }
    // Compares exactly, without the tolerance near() allows, so any second drawing of the icon
    // would show up.
    EXPECT_EQ(render(*icon, 2), generic);
}

TEST_F(PaperAppExceptionsTest, RemovingTheLastEntryLeavesTextAndButton) {
    model.apps_.insert("gone.app", "Gone");  // not installed: still listed, with the generic icon
    PaperAppExceptions list(model, services, true);
    list.rows()[0]->findChild<QAbstractButton*>()->click();
    EXPECT_EQ(model.writes.last(), "removePauseApp=gone.app");
    // Deferred deletes wait for an event loop, which the test does not run. Delivering them here
    // makes sure the old row is really gone before the list is read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_NE(list.addButton(), nullptr);
    EXPECT_EQ(list.addButton()->text(), "Add Apps…");
}

// Eight rows in the dark panel: they scroll on the panel's own paper under the kit's indicator,
// and every name that shows reads at 4.5:1 or better against what stands behind it.
TEST_F(PaperAppExceptionsTest, EightRowsInTheDarkReadOnThePanelsPaper) {
    for (int i = 0; i < 8; ++i)
        model.apps_.insert(QString("id.%1").arg(i), QString("Application %1").arg(i + 1));
    UpdatesModel updates;
    TovePanel panel(model, updates, services);
    Palette::setAppearance(&panel, Appearance::dark);
    panel.show();
    // The group has to be open before adjustSize(), so that the list takes part in the layout and
    // the positions below are final.
    panel.pauseGroup()->setOpen(true);
    panel.adjustSize();
    QScrollArea* scroll = panel.pauseList()->scrollArea();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the platform's scroll bar shows";
    auto* indicator = scroll->findChild<ScrollIndicator*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());

    const QImage image = render(panel, 2.0);
    const QColor paper = Palette::color(Palette::Role::paper, Appearance::dark);
    // Viewport and names are both mapped to the panel, so they can be compared with each other and
    // used on its image.
    const QRect viewport(scroll->viewport()->mapTo(&panel, QPoint()), scroll->viewport()->size());
    int shown = 0;
    for (QWidget* row : panel.pauseList()->rows()) {
        auto* name = row->findChild<TextLine*>();
        const QRect area(name->mapTo(&panel, QPoint()), name->size());
        // Rows scrolled out or cut by the edge have no complete text to measure.
        if (!viewport.contains(area)) continue;
        const auto [text, background] = textAndBackground(image, area);
        EXPECT_TRUE(near(background, paper, 12))
            << name->text().toStdString() << " stands on " << background.name().toStdString();
        EXPECT_GE(contrast(text, background), 4.5) << name->text().toStdString();
        ++shown;
    }
    // Keeps the loop from passing with nothing checked: the area of 140 holds exactly five rows of
    // 28.
    EXPECT_EQ(shown, 5);
    // The thumb stands out from the paper, at the top while the list is at its start.
    const QRectF thumb = indicator->thumb();
    ASSERT_FALSE(thumb.isEmpty());
    // The thumb is given in the indicator's coordinates, and the image is of the panel.
    const QPoint middle = indicator->mapTo(&panel, thumb.center().toPoint());
    EXPECT_GE(contrast(pixel(image, middle.x(), middle.y()), paper), 2.0);
    EXPECT_EQ(thumb.top(), 0);
    // Scrolled to the end, the thumb must touch the bottom of its track, so its travel matches the
    // list's.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(indicator->thumb().bottom(), indicator->height());
}

}  // namespace
