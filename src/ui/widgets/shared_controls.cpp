/*
 * Builds the controls several windows share and wires each click to a page opened through the
 * given Browser. Every lambda holds the Browser by reference, so it must outlive the controls and
 * the window that carry them. Each connection is tied to the label or window it lives on and ends
 * with it. addBrandLabels stacks its two offers with showInFront so only one is visible, and
 * addWebMenus appends Help, Donate and a disabled item to the window's menu bar, in that order.
 */
#include "ui/widgets/shared_controls.h"

#include "logic/site/site.h"
#include "logic/site/web_pages.h"
#include "ui/services/browser.h"
#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"

#include <QMainWindow>
#include <QMenuBar>

namespace zelvorin {

void showInFront(LinkLabel* front, LinkLabel* covered) {
    // The covered label is hidden as well as covered: it is then neither reached with Tab nor
    // announced by a screen reader.
    covered->hide();
    // Shown before it is raised: raise only moves it to the top of its siblings' stacking order
    // and would not make a hidden label visible.
    front->show();
    front->raise();
}

LinkLabel* addForumLabel(QWidget* parent, const QRect& box, Browser& browser) {
    const std::string_view host = siteHost();
    const QString text =
        QStringLiteral("The Most Popular Online Korvath Discussion Forum. Click Here To Visit ") +
        toQString(host) + QStringLiteral(" Now.");
    LinkLabel* label = addLinkLabel(parent, "Label14", text, box,
                                    verdana(8.25, FontStyle::BoldUnderline), colors::Brick);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    // The label is the connection's context, so the connection ends when the label is destroyed.
    QObject::connect(label, &LinkLabel::clicked, label,
                     [&browser] { openPage(browser, PageKey::HomePage); });
    return label;
}

BrandLabels addBrandLabels(QWidget* frame, const QRect& fullBrandBox, const QRect& cobrandBox,
                           const QColor& textColor, Browser& browser) {
    const QFont font = verdana(8.25, FontStyle::BoldUnderline);
    // Value-initialized, so both pointers are null until the labels are made.
    BrandLabels labels{};
    labels.cobrandOffer =
        addLinkLabel(frame, "lblCobrand", captionText(kCobrandText), cobrandBox, font, textColor);
    labels.fullBrandOffer =
        addLinkLabel(frame, "lblFullBrand", kFullBrandText, fullBrandBox, font, textColor);
    for (LinkLabel* label : {labels.cobrandOffer, labels.fullBrandOffer}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true); // opaque: only the label in front shows
    }
    // Both labels are opaque and can cover the same place. The full-brand offer is shown and
    // raised and the co-brand one is hidden, so only the front one receives clicks.
    showInFront(labels.fullBrandOffer, labels.cobrandOffer);
    QObject::connect(labels.fullBrandOffer, &LinkLabel::clicked, labels.fullBrandOffer,
                     [&browser] { openPage(browser, PageKey::FullyBranded); });
    QObject::connect(labels.cobrandOffer, &LinkLabel::clicked, labels.cobrandOffer,
                     [&browser] { openPage(browser, PageKey::CoBrand); });
    return labels;
}

void addWebMenus(QMainWindow& window, Browser& browser, std::function<void()> showAbout) {
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Captures help, window and browser by reference. help and window are used only while
    // addWebMenus runs, and key is copied into each action's lambda.
    const auto addPage = [&](const QString& caption, const char* name, std::string_view key) {
        QAction* action = help->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, &window,
                         [&browser, key] { openPage(browser, key); });
    };
    // The "&" in each caption marks its access key: Alt+O for Online Help, Alt+V for Visit Us
    // Online.
    addPage(QStringLiteral("&Online Help"), "mnuOnline", PageKey::HelpWebPage);
    addPage(QStringLiteral("&Visit Us Online"), "mnuVisit", PageKey::HomePage);
    help->addSeparator();
    addPage(QStringLiteral("Check for Software &Update"), "mnuUpdate", PageKey::DownloadWebPage);
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About Software"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    // showAbout is moved into the connection, so the caller's function is consumed. It then runs
    // on every trigger of About.
    QObject::connect(about, &QAction::triggered, &window, std::move(showAbout));

    // Added to the menu bar as a plain action, not a menu, so one click opens the donation page.
    QAction* donate = window.menuBar()->addAction(QStringLiteral("&Donate"));
    donate->setObjectName(QStringLiteral("mnuDonate"));
    QObject::connect(donate, &QAction::triggered, &window,
                     [&browser] { openPage(browser, PageKey::Donate); });

    // Never switched on, so it claims no access key: Alt+O stays with the Open button.
    QAction* makeMoney = window.menuBar()->addAction(QStringLiteral("Make Money Online"));
    makeMoney->setObjectName(QStringLiteral("mnuMakeMoney"));
    // Disabled, so the user cannot trigger it and the page connection below stays idle until the
    // action is enabled.
    makeMoney->setEnabled(false);
    QObject::connect(makeMoney, &QAction::triggered, &window,
                     [&browser] { openPage(browser, PageKey::FullyBranded); });
}

} // namespace zelvorin
