/*
 * Builds the modal about window at a fixed size: icon, title, description, a home-page link, an
 * offer text with its link, a separator and an OK button. Both links are fitted to their text by
 * sizeToText. Both open pages through services.browser, which is captured by reference and must
 * outlive the window. OK is the default button, holds the initial focus and accepts the dialog.
 */
#include "ui/windows/about_window.h"

#include "logic/site/site.h"
#include "logic/site/web_pages.h"
#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"

#include <QFrame>
#include <QIcon>
#include <QPushButton>

namespace zelvorin {

namespace {

// A link sized to its text that keeps inside the window: it grows to the right from `box`'s
// left edge, or ends at `box`'s right edge when the text is wider than the room left.
void sizeToText(LinkLabel* label, const QRect& box, int clientWidth) {
    // Fits the label to its text first, so the width used below is the text's own width.
    label->adjustSize();
    // Example: with a 428-pixel client, a 300-pixel label and a 7-pixel margin, the limit is 121.
    // A box starting at 151 is pulled back to 121, while one starting at 100 stays where it is.
    const int left = std::min(box.left(), clientWidth - label->width() - px(105));
    // Clamped at 0, so a label wider than the room starts at the window's left edge instead of off
    // it. The top is taken from the box unchanged.
    label->move(std::max(0, left), box.top());
}

} // namespace

AboutWindow::AboutWindow(const Services& services) {
    setObjectName(QStringLiteral("frmAbout"));
    prepareWindow(*this);
    setModal(true);
    // Removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const int clientWidth = px(6420);
    // The window cannot be resized, and every child is placed at absolute coordinates.
    setFixedSize(clientWidth, px(3405));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setGeometry(twips(120, 60, 480, 480));
    // A 32-pixel icon rendered at the device pixel ratio, so it stays sharp on high-density
    // screens.
    icon->setPixmap(programPicture().pixmap(QSize(32, 32), devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Zelvorin icon"));

    QLabel* title = addLabel(this, "Label2", kWindowCaption, twips(720, 195, 4245, 345),
                             verdana(14.25, FontStyle::Bold));
    // The title grows to fit its own text rather than keeping the given box.
    title->adjustSize();

    QLabel* description = addLabel(
        this, "Label1",
        QStringLiteral("Zelvorin finds your travel profile based on your sun sign. This software "
                       "can be used as a guide to help you know the general travel personality "
                       "traits for your near and dear ones. Copyright the Zelvorin developers; "
                       "all rights reserved."),
        twips(120, 630, 6195, 780), verdana(8.25), colors::Brick);
    // Wraps inside its box and is top-aligned, so any spare height lies below the text.
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::string_view site = siteBaseAddress();
    const QRect homeBox = twips(2265, 1530, 4050, 195);
    LinkLabel* homePageLink =
        addLinkLabel(this, "lblHomePage", QStringLiteral("Click here to visit ") + toQString(site),
                     homeBox, verdana(9.75, FontStyle::BoldUnderline), colors::LinkBlue);
    // The link text ends with the site address, whose length is not fixed, so the label is fitted
    // to its text.
    sizeToText(homePageLink, homeBox, clientWidth);
    connect(homePageLink, &LinkLabel::clicked, this,
            [&browser = services.browser] { openPage(browser, PageKey::HomePage); });

    QLabel* offer = addLabel(
        this, "Label3",
        QStringLiteral("Home Business Opportunity. Start your own Internet business and make money "
                       "online. Get this software fully branded for your website."),
        twips(120, 1920, 6195, 615), verdana(8.25, FontStyle::Bold), colors::Navy);
    offer->setWordWrap(true);
    offer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QRect cobrandBox = twips(4020, 2535, 2295, 195);
    LinkLabel* cobrandLink =
        addLinkLabel(this, "lblCobrand", QStringLiteral("Click here for more details"), cobrandBox,
                     verdana(8.25, FontStyle::Underline), colors::LinkBlue);
    // Fitted the same way, so a longer text cannot run past the window's right edge.
    sizeToText(cobrandLink, cobrandBox, clientWidth);
    // This window's co-branding link leads to the fully-branded offer.
    connect(cobrandLink, &LinkLabel::clicked, this,
            [&browser = services.browser] { openPage(browser, PageKey::FullyBranded); });

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Two pixels high, starting one pixel above the converted row, so the sunken line straddles
    // that row across the full client width.
    line->setGeometry(0, px(2910) - 1, clientWidth, 2);

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twips(5055, 3000, 1260, 345));
    // As the default button, OK is pressed by Enter, and accept closes the dialog.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Focus starts on OK rather than on the first link.
    okButton->setFocus();
}

} // namespace zelvorin
