#include "ui/style/window_style.h"

#include "ui/style/icon_bitmaps.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace zelvorin {

const QString& verdanaFace() {
    static const QString face = [] {
        // Asked at the size most of the windows' text has, so that the face the lookup loads
        // is one the main window draws with anyway.
        QFont verdana(QStringLiteral("Verdana"));
        verdana.setStyleHint(QFont::SansSerif);
        verdana.setPointSizeF(8.25);
#ifdef Q_OS_WIN
        // Windows' font matching takes no hint: a missing Verdana (Wine has none) would fall to
        // the system's serif face, whose wider letters overflow the labels. The face that stands
        // in for it on Linux comes first, then the sans faces every Windows has. Qt lists Windows'
        // families when its font database starts, so asking for one adds no lookup there.
        for (const char* name : {"Verdana", "DejaVu Sans", "Tahoma", "Arial"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
#endif
        return QFontInfo(verdana).family();
    }();
    return face;
}

void useVerdanaFaceByDefault() {
    QFont font = QApplication::font();
    font.setFamilies({verdanaFace()});
    QApplication::setFont(font);
}

QFont verdana(double points, FontStyle style) {
    QFont font(verdanaFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldUnderline);
    font.setUnderline(style == FontStyle::Underline || style == FontStyle::BoldUnderline);
    return font;
}

QFont sansSerif(double points) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString captionText(std::string_view utf8) {
    return captionText(toQString(utf8));
}

QString captionText(const QString& text) {
    QString shown = text;
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QIcon programIcon() {
    static const QIcon icon = [] {
        QIcon bitmaps;
        for (const IconBitmap& bitmap : programIconBitmaps()) {
            const QImage pixels(reinterpret_cast<const uchar*>(bitmap.pixels), bitmap.size,
                                bitmap.size, QImage::Format_ARGB32_Premultiplied);
            bitmaps.addPixmap(QPixmap::fromImage(pixels));
        }
        return bitmaps;
    }();
    return icon;
}

QIcon programPicture() {
    static const QIcon picture = [] {
        const QIcon drawn(QStringLiteral(":/zelvorin.svg"));
        // Without Qt's SVG support (the Windows build has none) the icon's bitmaps stand in.
        return drawn.pixmap(QSize(16, 16)).isNull() ? programIcon() : drawn;
    }();
    return picture;
}

QPalette fixedPalette(const QColor& background) {
    const QColor face(240, 240, 240);
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QPalette palette(black, face, white, QColor(160, 160, 160), QColor(160, 160, 160), black, white,
                     white, background);
    palette.setColor(QPalette::ButtonText, black);
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, colors::LinkBlue);
    palette.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, black);
    palette.setColor(QPalette::PlaceholderText, QColor(109, 109, 109));
    const QColor greyed(109, 109, 109);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, greyed);
    }
    return palette;
}

namespace {

QPalette& savedDesktopPalette() {
    static QPalette palette;
    return palette;
}

} // namespace

void useFixedPaletteByDefault() {
    static const QPalette windows = fixedPalette(colors::WindowPink);
    static const QPalette menus = fixedPalette(fixedPalette(Qt::white).color(QPalette::Button));
    if (QGuiApplication::palette() == windows) {
        return;
    }
    savedDesktopPalette() = QGuiApplication::palette();
    // Setting the application's palette drops the palettes a desktop theme gives classes of
    // controls; the menus' one is set after it. So are the message boxes' and Qt's own file
    // dialogs', the desktop's palette: a window takes its class's palette whole, whoever opens
    // it (Qt's dialog its own question too), and the controls in it take the window's.
    QApplication::setPalette(windows);
    QApplication::setPalette(menus, "QMenu");
    QApplication::setPalette(savedDesktopPalette(), "QMessageBox");
    QApplication::setPalette(savedDesktopPalette(), "QFileDialog");
}

void prepareWindow(QWidget& window, const QColor& background) {
    window.setWindowTitle(kWindowCaption);
    window.setWindowIcon(programIcon());
    window.setFont(verdana(8.25));
    useFixedPaletteByDefault();
    window.setPalette(fixedPalette(background));
    window.setAutoFillBackground(true);
}

QPoint centredTopLeft(const QRect& frame, const QRect& available) {
    QRect placed = frame;
    placed.moveCenter(available.center());
    return {std::max(placed.left(), available.left()), std::max(placed.top(), available.top())};
}

void moveToScreenCentre(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(centredTopLeft(window.frameGeometry(), screen->availableGeometry()));
    }
}

void placeText(QWidget* widget, const char* objectName, const QRect& box, const QFont& font,
               const QColor& color) {
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setGeometry(box);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* setUpLabel(QLabel* label, const char* objectName, const QString& text, const QRect& box,
                   const QFont& font, const QColor& color) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    placeText(label, objectName, box, font, color);
    return label;
}

QLabel* addLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& box,
                 const QFont& font, const QColor& color) {
    return setUpLabel(new QLabel(parent), objectName, text, box, font, color);
}

void condenseToFit(QWidget* control, const QString& text) {
    QFont font = control->font();
    for (const int stretch : {QFont::SemiCondensed, QFont::Condensed}) {
        if (QFontMetrics(font).horizontalAdvance(text) <= control->width()) {
            break;
        }
        font.setStretch(stretch);
        control->setFont(font);
    }
}

} // namespace zelvorin
