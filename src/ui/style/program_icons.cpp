#include "ui/style/program_icons.h"

#include <QApplication>
#include <QFile>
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

// Qt's built-in picture `name` ("dirclosed", "standardbutton-ok"), which its style draws itself
// where no icon theme is, at every size Qt has it in.
QIcon builtInIcon(const QString& name) {
    QIcon icon;
    for (const int size : {16, 32, 128}) {
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(name)
                                 .arg(size);
        if (QFile::exists(file)) { // in Qt's resources: no file system call
            icon.addFile(file, QSize(size, size));
        }
    }
    return icon;
}

QIcon drawnMessageIcon(QMessageBox::Icon kind) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(messageIcon(kind, ratio));
    }
    return icon;
}

// The application's style, but for the standard icons below: Qt's styles ask the icon theme for
// them first and fall back to Qt's built-in pictures only when the theme has none.
class ProgramStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (QIcon* known = icons_.contains(icon) ? &icons_[icon] : nullptr) {
            return *known;
        }
        QIcon made = programIcon(icon);
        if (made.isNull()) {
            return QProxyStyle::standardIcon(icon, option, widget);
        }
        icons_.insert(icon, made);
        return made;
    }

private:
    static QIcon programIcon(StandardPixmap icon) {
        switch (icon) {
        case SP_MessageBoxInformation:
            return drawnMessageIcon(QMessageBox::Information);
        case SP_MessageBoxWarning:
            return drawnMessageIcon(QMessageBox::Warning);
        case SP_MessageBoxCritical:
            return drawnMessageIcon(QMessageBox::Critical);
        case SP_MessageBoxQuestion:
            return drawnMessageIcon(QMessageBox::Question);
        default:
            break;
        }
        static const QHash<int, QString> builtIn = {
            {SP_DialogOkButton, "standardbutton-ok"},
            {SP_DialogCancelButton, "standardbutton-cancel"},
            {SP_DialogYesButton, "standardbutton-yes"},
            {SP_DialogNoButton, "standardbutton-no"},
            {SP_DialogSaveButton, "standardbutton-save"},
            {SP_DialogOpenButton, "standardbutton-open"},
            {SP_DialogCloseButton, "standardbutton-close"},
            {SP_DialogApplyButton, "standardbutton-apply"},
            {SP_DialogHelpButton, "standardbutton-help"},
            {SP_DialogDiscardButton, "standardbutton-delete"},
            {SP_DialogResetButton, "standardbutton-clear"},
            {SP_ArrowBack, "left"},
            {SP_ArrowLeft, "left"},
            {SP_ArrowForward, "right"},
            {SP_ArrowRight, "right"},
            {SP_ArrowUp, "up"},
            {SP_ArrowDown, "down"},
            {SP_FileDialogToParent, "parentdir"},
            {SP_FileDialogNewFolder, "newdirectory"},
            {SP_FileDialogDetailedView, "viewdetailed"},
            {SP_FileDialogListView, "viewlist"},
            {SP_FileDialogContentsView, "filecontents"},
            {SP_FileDialogInfoView, "fileinfo"},
            {SP_DirIcon, "dirclosed"},
            {SP_DirClosedIcon, "dirclosed"},
            {SP_DirHomeIcon, "dirclosed"},
            {SP_DirOpenIcon, "diropen"},
            {SP_DirLinkIcon, "dirlink"},
            {SP_FileIcon, "file"},
            {SP_FileLinkIcon, "filelink"},
            {SP_ComputerIcon, "computer"},
            {SP_DesktopIcon, "desktop"},
            {SP_TrashIcon, "trash"},
            {SP_DriveHDIcon, "harddrive"},
            {SP_DriveNetIcon, "networkdrive"},
            {SP_DriveCDIcon, "cdr"},
            {SP_DriveDVDIcon, "dvd"},
            {SP_DriveFDIcon, "floppy"},
            {SP_BrowserReload, "refresh"},
            {SP_BrowserStop, "stop"},
            {SP_LineEditClearButton, "cleartext"},
        };
        const auto name = builtIn.constFind(icon);
        return name == builtIn.constEnd() ? QIcon() : builtInIcon(*name);
    }

    mutable QHash<int, QIcon> icons_;
};

class QuickFileIconProvider final : public QAbstractFileIconProvider {
public:
    QuickFileIconProvider()
        : folder_(builtInIcon(QStringLiteral("dirclosed"))),
          file_(builtInIcon(QStringLiteral("file"))),
          computer_(builtInIcon(QStringLiteral("computer"))),
          drive_(builtInIcon(QStringLiteral("harddrive"))) {}

    QIcon icon(IconType type) const override {
        switch (type) {
        case Computer:
            return computer_;
        case Drive:
            return drive_;
        case File:
            return file_;
        case Folder:
        case Desktop:
        case Trashcan:
        case Network:
            break;
        }
        return folder_;
    }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return drive_;
        }
        return info.isDir() ? folder_ : file_;
    }

    // As the file dialog's type column named files before it asked the MIME database.
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return QStringLiteral("Drive");
        }
        if (info.isDir()) {
            return QStringLiteral("Folder");
        }
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
    }

private:
    QIcon folder_;
    QIcon file_;
    QIcon computer_;
    QIcon drive_;
};

} // namespace

void useProgramIcons() {
    // Qt's text boxes ask the icon theme by name for their context menus' icons (edit-undo,
    // edit-copy ...), not through the style. Looked for in the program's resources alone, which
    // hold no icon theme, a name resolves at once, to none, instead of being looked for in every
    // folder of the theme and of the theme it falls back to. An empty list would bring back the
    // desktop's folders.
    const QStringList resourcesOnly{QStringLiteral(":/icons")};
    if (QIcon::themeSearchPaths() != resourcesOnly) {
        QIcon::setThemeSearchPaths(resourcesOnly);
        QIcon::setFallbackSearchPaths(resourcesOnly);
    }
    // The application deletes a style that another replaces, and this one is made afresh.
    static QPointer<QStyle> installed;
    if (!installed) {
        // The style it stands for is made as Qt would make the application's (the desktop's,
        // or QT_STYLE_OVERRIDE's).
        installed = new ProgramStyle;
        QApplication::setStyle(installed);
    }
}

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

QAbstractFileIconProvider& quickFileIcons() {
    static QuickFileIconProvider provider;
    return provider;
}

} // namespace zelvorin
