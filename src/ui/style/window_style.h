// How the windows look: the twips they are laid out in, their colours, palette and fonts, the
// program's icon, captions with "&&", and plain labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <string_view>

class QWidget;

namespace zelvorin {

// Layouts are given in twips; 15 twips make one pixel at 96 dots per inch.
constexpr int px(int twips) {
    return (twips + 7) / 15;
}
constexpr QRect twips(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

inline const QString kWindowCaption = QStringLiteral("Zelvorin v1.10");

namespace colors {
inline const QColor WindowPink{252, 207, 219};
inline const QColor ReportPink{253, 225, 233};
inline const QColor Brick{122, 48, 41};
inline const QColor Navy{0, 0, 128};
inline const QColor LinkBlue{0, 0, 255};
inline const QColor CheckBlue{0, 0, 192};
inline const QColor Yellow{255, 255, 0};
} // namespace colors

enum class FontStyle { Regular = 0, Bold = 1, Underline = 2, BoldUnderline = 3 };

// Verdana at a point size as the layouts name it; where Verdana is missing the system's closest
// sans-serif face stands in.
QFont verdana(double points, FontStyle style = FontStyle::Regular);
QFont sansSerif(double points); // for captions set in MS Sans Serif

// The program's UTF-8 text as a QString.
QString toQString(std::string_view utf8);

// A stored text as a label shows it: a doubled "&" drawn as one, CR LF as a line break.
QString captionText(std::string_view utf8);
QString captionText(const QString& text);

// The program's window icon: fixed-size bitmaps (16 to 64 pixels) that X11 takes as they are,
// where an SVG icon would be drawn at every size at every start.
QIcon programIcon();

// The program's icon as a picture inside a window, drawn from its SVG at any size and density
// (or, without Qt's SVG support, its bitmaps).
QIcon programPicture();

// The face that stands in for Verdana, looked up once: a missing family would send the font
// database through its fallback search again for every size and weight asked for.
const QString& verdanaFace();

// Makes the stand-in face the application's default face (at the platform's default size), so
// a control laid out before its own font is set uses the same face. Call once at start-up.
void useVerdanaFaceByDefault();

// The light look the windows were drawn in, whatever the desktop's theme: every colour role a
// control paints is set, so a dark theme cannot turn text light on the windows' own
// backgrounds. `background` fills the window; controls keep the button face.
QPalette fixedPalette(const QColor& background);

// Makes the fixed palette on the window pink the application's palette, and the fixed palette on
// the button face the palette of every menu, so that the windows, their controls and the
// windows of their own that they open (menus, context menus, the date lists' drop-downs) keep
// the same light look under any desktop theme. Message boxes and Qt's own file dialogs are the
// desktop's and keep the palette the desktop gave the application, a dark one included. Done
// once; a window prepared later does it if need be.
void useFixedPaletteByDefault();

// The top-left corner of a window whose frame is `frame` centred in `available` (a screen less
// its panels). Where the window is larger than the area, it goes no further up or left than the
// area's top-left corner: its title bar and its top-left corner stay on the screen, and the
// rest runs off at the right and the bottom.
QPoint centredTopLeft(const QRect& frame, const QRect& available);

// Moves a top-level window, not yet shown, to open centred on the primary screen, so placed.
void moveToScreenCentre(QWidget& window);

// Sets up a top-level window: caption, icon, the fixed palette on `background`, and the default
// font.
void prepareWindow(QWidget& window, const QColor& background = colors::WindowPink);

// Names a control that shows a text, places it at `box` (from twips) and gives it `font` and its
// text `color`.
void placeText(QWidget* widget, const char* objectName, const QRect& box, const QFont& font,
               const QColor& color);

// Makes `label` a plain-text label placed by twips, transparent unless given a background.
QLabel* setUpLabel(QLabel* label, const char* objectName, const QString& text, const QRect& box,
                   const QFont& font, const QColor& color = Qt::black);
// A new label set up so.
QLabel* addLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& box,
                 const QFont& font, const QColor& color = Qt::black);

// Where the stand-in for a missing font runs wider than the layout allows, narrows the control's
// font (to a condensed face where one is installed) so `text` on one line shows whole in it.
void condenseToFit(QWidget* control, const QString& text);

} // namespace zelvorin
