#pragma once
// The offer row the panel shows while a release is on offer: "Mirl Tove <version> is
// available" over a faint caption that wraps to its full height, and a Pill whose title follows
// the stage ("Update" or "Download", the download's percentage, "Installing…", "Try again"). The
// button runs install() and is disabled while a download or install runs. Feed text (version,
// notes) and failure messages are shown as plain text, never as markup, and cut to a few
// lines' length: the feed may hold a megabyte of them, and laying that out would hold up the
// main thread for seconds.
#include <QWidget>
#include <string_view>

#include "update/Release.h"
#include "update/views/UpdateSource.h"

class Pill;
class TextLine;

namespace update {

class UpdateBox : public QWidget {
    Q_OBJECT

public:
    UpdateBox(UpdateSource& updates, Release release, QWidget* parent = nullptr);

    // The most characters shown of a version, and of notes or a failure message.
    static constexpr int kShownVersion = 40;
    static constexpr int kShownText = 400;
    // At most `limit` characters of `text`, cut between two graphemes and then ending in "…".
    static QString shown(std::string_view text, int limit);

    static QString title(const Release& release);
    // The failure message; else the manual-install hint when this copy cannot replace itself;
    // else the notes, a space, and the restart note.
    static QString caption(const Stage& stage, bool canInstallInPlace, const Release& release);
    static QString buttonTitle(const Stage& stage, bool canInstallInPlace);

    const Release& release() const { return release_; }
    TextLine* titleLine() const { return title_; }
    TextLine* captionLine() const { return caption_; }
    Pill* button() const { return button_; }

private:
    void refresh();

    UpdateSource& updates_;
    Release release_;
    QWidget* text_;
    TextLine* title_;
    TextLine* caption_;
    Pill* button_;
};

}  // namespace update
