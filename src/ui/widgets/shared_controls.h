// Controls that several windows carry alike: the forum invitation, the two promotional offers
// and the Help menu.
#pragma once

#include "ui/widgets/link_label.h"

#include <QRect>
#include <QString>
#include <functional>

class QColor;
class QMainWindow;
class QWidget;

namespace zelvorin {

class LinkLabel;
class Browser;

inline const QString kFullBrandText = QStringLiteral(
    "Home Business Opportunity. Start your own Internet business and make money online. Get "
    "this software fully branded for your website. Click here for more details.");
// Shown through captionText() (ui/style/window_style.h), which turns the "&&" into one "&".
inline const QString kCobrandText = QStringLiteral(
    "Co-brand this software for your site.  Increase loyalty and traffic to your site. Put "
    "your site's name &&  link here. See \"Help\" for details.    Click Here for more info on "
    "co-branding.");

// "Label14": the invitation to the forum on the product site; a click opens the home page.
LinkLabel* addForumLabel(QWidget* parent, const QRect& box, Browser& browser);

// The two offers lying on top of each other in `frame`, the home-business one in front; a
// click on the one in front opens its page.
struct BrandLabels {
    LinkLabel* fullBrandOffer;
    LinkLabel* cobrandOffer;
};
BrandLabels addBrandLabels(QWidget* frame, const QRect& fullBrandBox, const QRect& cobrandBox,
                           const QColor& textColor, Browser& browser);

// Shows `front` where the two offers lie and hides `covered` beneath it.
void showInFront(LinkLabel* front, LinkLabel* covered);

// The menus the two working windows share after their File menu: Help, Donate and the
// switched-off "Make Money Online".
void addWebMenus(QMainWindow& window, Browser& browser, std::function<void()> showAbout);

} // namespace zelvorin
