#include "ui/style/program_icons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>

namespace zelvorin {

namespace {

constexpr int kMessageIconSize = 32;

// Qt's built-in pictures for its style's icons, which it draws itself where no icon theme is.
QIcon builtInIcon(const char* name) {
    QIcon icon;
    for (const int size : {16, 32, 128}) {
        icon.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                         .arg(QLatin1String(name))
                         .arg(size),
                     QSize(size, size));
    }
    return icon;
}

class QuickFileIconProvider final : public QAbstractFileIconProvider {
public:
    QuickFileIconProvider()
        : folder_(builtInIcon("dirclosed")), file_(builtInIcon("file")),
          computer_(builtInIcon("computer")), drive_(builtInIcon("harddrive")) {}

    QIcon icon(IconType type) const override {
        switch (type) {
        case Computer:
            return computer_;
        case Drive:
            return drive_;
        case Folder:
        case Desktop:
        case Trashcan:
        case Network:
            return folder_;
        case File:
            break;
        }
        return file_;
    }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return drive_;
        }
        return info.isDir() ? folder_ : file_;
    }

private:
    QIcon folder_;
    QIcon file_;
    QIcon computer_;
    QIcon drive_;
};

// The application's style, but for the standard buttons' icons, which are Qt's built-in pictures
// (the style asks the icon theme for them first). Only a button box uses it, to make its buttons;
// the buttons themselves are drawn by the application's style.
class ButtonIconStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (icon) {
        case SP_DialogOkButton:
            return builtIn("standardbutton-ok");
        case SP_DialogCancelButton:
            return builtIn("standardbutton-cancel");
        case SP_DialogYesButton:
            return builtIn("standardbutton-yes");
        case SP_DialogNoButton:
            return builtIn("standardbutton-no");
        case SP_DialogSaveButton:
            return builtIn("standardbutton-save");
        case SP_DialogOpenButton:
            return builtIn("standardbutton-open");
        case SP_DialogCloseButton:
            return builtIn("standardbutton-close");
        case SP_DialogApplyButton:
            return builtIn("standardbutton-apply");
        case SP_DialogHelpButton:
            return builtIn("standardbutton-help");
        case SP_DialogDiscardButton:
            return builtIn("standardbutton-delete");
        case SP_DialogResetButton:
            return builtIn("standardbutton-clear");
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }

private:
    QIcon builtIn(const char* name) const {
        QIcon& icon = icons_[name];
        if (icon.isNull()) {
            icon = builtInIcon(name);
        }
        return icon;
    }
    mutable QHash<QByteArray, QIcon> icons_;
};

QStyle* buttonIconStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ButtonIconStyle;
        style->setParent(qApp); // goes with the application
    }
    return style;
}

} // namespace

QPixmap messageIcon(QMessageBox::Icon kind, qreal devicePixelRatio) {
    if (kind == QMessageBox::NoIcon) {
        return {};
    }
    const int side = qRound(kMessageIconSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(1, 1, kMessageIconSize - 2, kMessageIconSize - 2);
    QString sign;
    QColor colour;
    switch (kind) {
    case QMessageBox::Information:
        sign = QStringLiteral("i");
        colour = QColor(0x1c, 0x5f, 0xb4);
        break;
    case QMessageBox::Question:
        sign = QStringLiteral("?");
        colour = QColor(0x1c, 0x5f, 0xb4);
        break;
    case QMessageBox::Critical:
        sign = QStringLiteral("\u00d7"); // ×
        colour = QColor(0xc0, 0x1c, 0x28);
        break;
    case QMessageBox::Warning:
    case QMessageBox::NoIcon:
        sign = QStringLiteral("!");
        colour = QColor(0xe5, 0xa5, 0x0a);
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (kind == QMessageBox::Warning) {
        QPainterPath triangle;
        triangle.moveTo(area.center().x(), area.top() + 1);
        triangle.lineTo(area.right(), area.bottom() - 2);
        triangle.lineTo(area.left(), area.bottom() - 2);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(area);
    }
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(kind == QMessageBox::Warning ? 18 : 22);
    painter.setFont(font);
    painter.setPen(kind == QMessageBox::Warning ? QColor(Qt::black) : QColor(Qt::white));
    painter.drawText(area.adjusted(0, kind == QMessageBox::Warning ? 6 : 0, 0, 0), Qt::AlignCenter,
                     sign);
    return pixmap;
}

void setMessageIcon(QMessageBox& box, QMessageBox::Icon kind) {
    box.setIconPixmap(messageIcon(kind, box.devicePixelRatio()));
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        buttons->setStyle(buttonIconStyle());
    }
}

QAbstractFileIconProvider& quickFileIcons() {
    static QuickFileIconProvider provider;
    return provider;
}

} // namespace zelvorin
