// What the windows share: the twips they are laid out in, their colours and fonts, captions
// with "&&", and link labels.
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
constexpr int Px(int twips) {
    return (twips + 7) / 15;
}
constexpr QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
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
QFont Verdana(double points, FontStyle style = FontStyle::Regular);
QFont SansSerif(double points); // for captions set in MS Sans Serif

// The program's UTF-8 text as a QString.
QString ToQString(std::string_view utf8);

// A stored text as a label shows it: a doubled "&" drawn as one, CR LF as a line break.
QString CaptionText(std::string_view utf8);
QString CaptionText(const QString& text);

// The program's icon, drawn from its SVG at every size a window asks for.
QIcon ProgramIcon();

// Sets up a top-level window: caption, icon, background colour and the default font.
void PrepareWindow(QWidget& window, const QColor& background = colors::WindowPink);

// A plain-text label placed by twips, transparent unless given a background.
QLabel* AddLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& box,
                 const QFont& font, const QColor& color = Qt::black);

// Where the stand-in for a missing font runs wider than the layout allows, narrows the label's
// font (to a condensed face where one is installed) so its one line shows whole.
void CondenseToFit(QLabel* label);

// A label that acts on a click: hand pointer, clicked() on the release of the left button over it.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

LinkLabel* AddLinkLabel(QWidget* parent, const char* objectName, const QString& text,
                        const QRect& box, const QFont& font, const QColor& color);

} // namespace zelvorin
