/*
 * Checks the tool tip without an offer, with a plain version and with versions that look like
 * markup. The last group goes through seen(), which picks rich or plain text by Qt's own guess.
 */
#include <QTextDocument>

#include "FakeUpdateSource.h"
#include "PanelTestSupport.h"
#include "update/views/StatusToolTip.h"

using namespace paneltest;

namespace {

class StatusToolTipTest : public PanelFixture {
protected:
    // The characters a tool tip shows for the text (rich text when it looks like markup).
    static QString seen(const QString& tip) {
        QTextDocument doc;
        if (Qt::mightBeRichText(tip))
            doc.setHtml(tip);
        else
            doc.setPlainText(tip);
        return doc.toPlainText();
    }
};

TEST_F(StatusToolTipTest, NamesTheOfferLiterally) {
    EXPECT_EQ(update::statusToolTip(std::nullopt), "Mirl Tove");
    EXPECT_EQ(update::statusToolTip(release("2.4")), "Mirl Tove 2.4 is available");
    // The entity in the last one must come out as its five characters, not as a single ampersand.
    for (const char* version : {"<img src=x>", "<b>2.4</b>", "2.4 &amp; <br>"}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(seen(update::statusToolTip(release(version))),
                  QString("Mirl Tove ") + version + " is available");
    }
}

}  // namespace
