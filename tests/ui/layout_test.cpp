// Every window keeps its layout and shows its texts whole, at the screen's scale (the suite runs
// this at scale 1 and, with QT_SCALE_FACTOR=2, at scale 2), and the sign pictures are drawn at
// the screen's pixel density rather than stretched.
#include "logic/signs/sign_catalogue.h"
#include "ui/widgets/link_label.h"
#include "ui/windows/about_window.h"
#include "ui/windows/farewell_window.h"
#include "ui/windows/report_window.h"
#include "ui/windows/result_window.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#ifndef Q_OS_WIN
#include <QSvgRenderer>
#endif
#include <QTabBar>

using namespace zelvorin;
using namespace zelvorin::testing;

namespace {

// Texts that do not fit the control that shows them.
QStringList clippedTexts(QWidget* window) {
    QStringList clipped;
    const auto checkLabels = [&](auto* kind) {
        using Label = std::remove_pointer_t<decltype(kind)>;
        for (Label* label : window->findChildren<Label*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(window)) {
                continue;
            }
            const QRect room = label->contentsRect();
            const bool fits =
                label->wordWrap()
                    ? label->heightForWidth(room.width()) <= room.height()
                    : label->fontMetrics()
                                  .boundingRect(room, int(label->alignment()), label->text())
                                  .width() <= room.width() &&
                          label->fontMetrics().height() <= room.height() + 1;
            if (!fits) {
                clipped << label->objectName() + ": " + label->text().left(40);
            }
        }
    };
    checkLabels(static_cast<QLabel*>(nullptr));
    checkLabels(static_cast<LinkLabel*>(nullptr));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window)) {
            continue;
        }
        QString shown = button->text();
        shown.remove('&');
        const int room = button->width() - (qobject_cast<QCheckBox*>(button) ? 20 : 6);
        if (button->fontMetrics().horizontalAdvance(shown) > room) {
            clipped << button->objectName() + ": " + shown;
        }
    }
    return clipped;
}

// The links that do not paint as a QLabel paints the same plain text (same font, colours,
// alignment, wrapping and box) or do not ask for the same size. A link paints itself; this keeps
// it looking like the labels around it, at each scale the test runs at, whatever Qt changes.
QStringList linksUnlikeLabels(QWidget* window) {
    QStringList unlike;
    for (LinkLabel* link : window->findChildren<LinkLabel*>()) {
        QLabel twin(link->parentWidget());
        twin.setTextFormat(Qt::PlainText);
        twin.setText(link->text());
        twin.setGeometry(link->geometry());
        twin.setFont(link->font());
        twin.setPalette(link->palette());
        twin.setAlignment(link->alignment());
        twin.setWordWrap(link->wordWrap());
        twin.setAutoFillBackground(link->autoFillBackground());
        const QString name = window->objectName() + "." + link->objectName();
        if (link->grab().toImage() != twin.grab().toImage()) {
            unlike << name + ": painted otherwise";
        }
        if (link->wordWrap()
                ? link->heightForWidth(link->width()) != twin.heightForWidth(twin.width())
                : link->sizeHint() != twin.sizeHint()) {
            unlike << name + ": sized otherwise";
        }
    }
    return unlike;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void workingWindowsShowEveryText_data();
    void workingWindowsShowEveryText();
    void otherWindowsShowEveryText();
    void linksLookLikeLabels();
    void signPicturesAreDrawnAtScreenDensity();
    void signPicturesShowTheirOwnSign();
    void windowIconHoldsTheIconBitmaps();
};

void LayoutTest::cleanup() {
    closeAllWindows();
}

void LayoutTest::workingWindowsShowEveryText_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    // The longest texts: Libra's travel profile, Capricorn's famous people, Scorpio's colour.
    QTest::newRow("Libra") << "October"
                           << "1";
    QTest::newRow("Capricorn") << "January"
                               << "1";
    QTest::newRow("Scorpio") << "November"
                             << "1";
    QTest::newRow("Sagittarius") << "December"
                                 << "1";
    QTest::newRow("Leo") << "August"
                         << "1";
}

void LayoutTest::workingWindowsShowEveryText() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    Program program;
    MainWindow* main = program.main();
    QCOMPARE(main->centralWidget()->size(), QSize(483, 354));
    QCOMPARE(clippedTexts(main), QStringList{});

    program.find("Ann", month, day);
    ResultWindow* result = program.result();
    QCOMPARE(result->centralWidget()->size(), QSize(653, 498));
    QCOMPARE(clippedTexts(result), QStringList{});
    // The sign's name sits over the picture, centred.
    QLabel* name = child<QLabel>(result, "lblSunSign");
    const int offCentre =
        name->geometry().center().x() - child(result, "picSunSign")->geometry().center().x();
    QVERIFY2(qAbs(offCentre) <= 1, qPrintable(QString::number(offCentre)));
}

void LayoutTest::otherWindowsShowEveryText() {
    Program program;
    program.find("Ann", "May", "5");
    {
        ReportWindow report(program.services, program.shell.reading());
        QCOMPARE(report.size(), QSize(515, 524));
        QCOMPARE(clippedTexts(&report), QStringList{});
        AboutWindow about(program.services);
        QCOMPARE(about.size(), QSize(428, 227));
        QCOMPARE(clippedTexts(&about), QStringList{});
    }
    program.result()->close();
    FarewellWindow* farewell = program.shell.farewellWindow();
    QCOMPARE(farewell->size(), QSize(741, 315));
    QCOMPARE(clippedTexts(farewell), QStringList{});
}

void LayoutTest::linksLookLikeLabels() {
    Program program;
    QCOMPARE(linksUnlikeLabels(program.main()), QStringList{});
    program.find("Ann", "May", "5");
    QCOMPARE(linksUnlikeLabels(program.result()), QStringList{});
    {
        ReportWindow report(program.services, program.shell.reading());
        report.show();
        QCOMPARE(linksUnlikeLabels(&report), QStringList{});
        AboutWindow about(program.services);
        about.show();
        QCOMPARE(linksUnlikeLabels(&about), QStringList{});
    }
    program.result()->close();
    QCOMPARE(linksUnlikeLabels(program.shell.farewellWindow()), QStringList{});
}

void LayoutTest::signPicturesAreDrawnAtScreenDensity() {
    Program program;
    program.find("Ann", "March", "30");
    ResultWindow* result = program.result();
    QVERIFY(QTest::qWaitForWindowExposed(result));
    const qreal density = result->devicePixelRatioF();
    const QPixmap picture = child<QLabel>(result, "picSunSign")->pixmap();
    QCOMPARE(picture.devicePixelRatio(), density);
    QCOMPARE(picture.size(), QSize(200, 200) * density);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(200, 200));
    QVERIFY(!result->windowIcon().pixmap(QSize(32, 32), density).isNull());
}

void LayoutTest::signPicturesShowTheirOwnSign() {
    // Each sign shows its own picture, as its SVG draws it at this density (bitmaps made ahead
    // of time may differ by rounding only; on Windows, as the nearest bitmap scaled).
    Program program;
    program.find("Ann", "March", "30");
    ResultWindow* result = program.result();
    QVERIFY(QTest::qWaitForWindowExposed(result));
    const qreal density = result->devicePixelRatioF();
    for (std::size_t index = 0; index < SignCatalogue::rows().size(); ++index) {
        const SignRecord& row = SignCatalogue::rows()[index];
        program.shell.showReading(row.SignName);
        const QImage shown = child<QLabel>(result, "picSunSign")
                                 ->pixmap()
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
#ifdef Q_OS_WIN
        // Windows has no SVG support: the bitmap of the nearest density stands in, scaled.
        QString bitmap = QString::fromLatin1(signPictures().at(index));
        bitmap.replace(".svg", density > 1.5 ? "@2x.png" : ".png");
        const QImage drawn =
            QImage(bitmap)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(QSize(200, 200) * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
#else
        QImage drawn(QSize(200, 200) * density, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        QSvgRenderer(QString::fromLatin1(signPictures().at(index))).render(&painter);
        painter.end();
#endif
        QCOMPARE(shown.size(), drawn.size());
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < drawn.width(); ++x) {
                for (const int shift : {0, 8, 16, 24}) {
                    largest = std::max(largest, std::abs(int((a[x] >> shift) & 0xff) -
                                                         int((b[x] >> shift) & 0xff)));
                }
            }
        }
        QVERIFY2(largest <= 2, qPrintable(QString::fromStdString(std::string(row.SignName)) +
                                          QStringLiteral(" differs by %1").arg(largest)));
    }
}

// The window icon, packed into the program at build time, carries each of the icon's bitmaps
// pixel for pixel, at its own size.
void LayoutTest::windowIconHoldsTheIconBitmaps() {
    Program program;
    const QIcon icon = program.main()->windowIcon();
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    QCOMPARE(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        const QImage packed =
            icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage bitmap =
            QImage(QStringLiteral(ZELVORIN_ICON_FOLDER "/zelvorin-%1.png").arg(size.width()))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!bitmap.isNull());
        QCOMPARE(packed, bitmap);
    }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
