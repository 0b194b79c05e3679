#include "ui/windows/result_window.h"

#include "ui/shell.h"
#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/modal_window.h"
#include "ui/widgets/shared_controls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>

namespace zelvorin {

namespace {

// Value labels on the sun-sign page end where the picture begins.
constexpr int kValueLeft = 2190;
constexpr int kValueWidth = 6590 - 60 - kValueLeft;

QLabel* AddCaption(QWidget* page, int index, const QString& text, const QRect& box) {
    QLabel* caption = AddLabel(page, "lblCaption", text, box, Verdana(8.25, FontStyle::Bold));
    caption->setProperty("index", index);
    return caption;
}

QPlainTextEdit* AddTraitBox(QWidget* page, const char* objectName, const QString& caption,
                            const QRect& box) {
    auto* traits = new QPlainTextEdit(page);
    traits->setObjectName(QString::fromLatin1(objectName));
    traits->setAccessibleName(caption);
    traits->setGeometry(box);
    traits->setReadOnly(true);
    traits->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    traits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    traits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    traits->setTabChangesFocus(true);
    traits->setFont(Verdana(8.25));
    return traits;
}

// The sign's picture at the screen's pixel density, kept for the run. At densities 1 and 2 it is
// a bitmap drawn at build time; at any other density it is drawn from the SVG, which is most of
// a find's time, so that it stays sharp there too.
QPixmap SignPicture(std::size_t index, qreal devicePixelRatio) {
    const QString key = QStringLiteral("zelvorin-sign-%1-%2").arg(index).arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const QString svg = QString::fromLatin1(SignPictures().at(index));
    if (devicePixelRatio == 1.0 || devicePixelRatio == 2.0) {
        QString bitmap = svg;
        bitmap.chop(4);
        bitmap += devicePixelRatio == 1.0 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        pixmap.load(bitmap);
    }
    if (pixmap.isNull()) {
        const QSize size(200, 200);
        pixmap = QPixmap(size * devicePixelRatio);
        pixmap.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

const std::array<const char*, 12>& SignPictures() {
    static const std::array<const char*, 12> pictures{
        ":/signs/aries.svg",     ":/signs/taurus.svg",   ":/signs/gemini.svg",
        ":/signs/cancer.svg",    ":/signs/leo.svg",      ":/signs/virgo.svg",
        ":/signs/libra.svg",     ":/signs/scorpio.svg",  ":/signs/sagittarius.svg",
        ":/signs/capricorn.svg", ":/signs/aquarius.svg", ":/signs/pisces.svg"};
    return pictures;
}

ResultWindow::ResultWindow(Shell& shell) : shell_(shell) {
    setObjectName(QStringLiteral("frmZelvorin"));
    setAttribute(Qt::WA_DeleteOnClose);
    PrepareWindow(*this);

    auto* client = new QWidget(this);
    client->setFixedSize(Px(9795), Px(7470));
    setCentralWidget(client);

    LinkLabel* forum = AddForumLabel(client, Twips(202, 30, 9390, 195), shell_);

    tabs_ = new QTabBar(client);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    tabs_->setFont(Verdana(8.25, FontStyle::Bold));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    tabs_->addTab(QStringLiteral("Sun Sign Traits"));
    tabs_->addTab(QStringLiteral("Travel Traits"));
    tabs_->setGeometry(Twips(0, 360, 9800, 290));
    tabs_->setAccessibleName(QStringLiteral("Profile pages"));
    tabs_->setUsesScrollButtons(false);
    connect(tabs_, &QTabBar::currentChanged, this, &ResultWindow::Tabs_Click);

    fraSunSign_ = BuildSunSignPage(client);
    fraTravel_ = BuildTravelPage(client);

    auto* fraFullBrand = new QGroupBox(client);
    fraFullBrand->setObjectName(QStringLiteral("fraFullBrand"));
    fraFullBrand->setGeometry(Twips(0, 6600, 6465, 855));
    const BrandLabels brand = AddBrandLabels(fraFullBrand, Twips(120, 165, 6225, 615),
                                             Twips(120, 165, 6225, 615), colors::Brick, shell_);

    const auto addButton = [client](const QString& caption, const char* name, int left) {
        auto* button = new QPushButton(caption, client);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(Twips(left, 6855, 1005, 345));
        return button;
    };
    cmdPrint_ = addButton(QStringLiteral("&Print"), "cmdPrint", 6600);
    cmdExit_ = addButton(QStringLiteral("E&xit"), "cmdExit", 7650);
    cmdBack_ = addButton(QStringLiteral("&Back"), "cmdBack", 8715);
    connect(cmdPrint_, &QPushButton::clicked, this, &ResultWindow::cmdPrint_Click);
    connect(cmdExit_, &QPushButton::clicked, this, &ResultWindow::cmdExit_Click);
    connect(cmdBack_, &QPushButton::clicked, this, &ResultWindow::cmdBack_Click);

    BuildMenus();

    setTabOrder(txtPositiveTraits_, tabs_);
    setTabOrder(tabs_, txtNegativeTraits_);
    setTabOrder(txtNegativeTraits_, cmdBack_);
    setTabOrder(cmdBack_, cmdExit_);
    setTabOrder(cmdExit_, cmdPrint_);
    setTabOrder(cmdPrint_, forum);
    setTabOrder(forum, brand.lblFullBrand);
    PressOnEnter({cmdPrint_, cmdExit_, cmdBack_});

    // Form_Load: the sun-sign page in front, tab 1 selected.
    Tabs_Click();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    txtPositiveTraits_->setFocus();
}

QWidget* ResultWindow::BuildSunSignPage(QWidget* client) {
    auto* page = new QWidget(client);
    page->setObjectName(QStringLiteral("fraSunSign"));
    page->setGeometry(Twips(0, 650, 9800, 5955));
    page->setAutoFillBackground(true);

    struct Row {
        int top;
        int captionIndex;
        const char* caption;
        QLabel** value;
        const char* valueName;
    };
    const Row rows[] = {
        {315, 0, "Element", &lblElement_, "lblElement"},
        {706, 1, "Ruling Planet", &lblRulingPlanet_, "lblRulingPlanet"},
        {1097, 4, "Lucky Number", &lblLuckyNumber_, "lblLuckyNumber"},
        {1488, 5, "Lucky Color", &lblLuckyColor_, "lblLuckyColor"},
        {1879, 6, "Lucky Day", &lblLuckyDay_, "lblLuckyDay"},
        {2270, 9, "BirthStone", &lblBirthStone_, "lblBirthStone"},
        {2661, 10, "Quality", &lblQuality_, "lblQuality"},
        {3052, 7, "Compatibility", &lblCompatibility_, "lblCompatibility"},
    };
    for (const Row& row : rows) {
        AddCaption(page, row.captionIndex, QString::fromLatin1(row.caption),
                   Twips(180, row.top, 1950, 195));
        *row.value = AddLabel(page, row.valueName, QString(),
                              Twips(kValueLeft, row.top, kValueWidth, 195), Verdana(8.25));
    }

    QLabel* famousCaption =
        AddCaption(page, 8, QStringLiteral("Famous Personalities Born Under this Sign"),
                   Twips(180, 3450, 1860, 645));
    famousCaption->setWordWrap(true);
    famousCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFamousPersons_ = AddLabel(page, "lblFamousPersons", QString(),
                                 Twips(kValueLeft, 3675, 7395, 420), Verdana(8.25));
    lblFamousPersons_->setWordWrap(true);
    lblFamousPersons_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QString positive = QStringLiteral("Positive Traits");
    const QString negative = QStringLiteral("Negative Traits");
    AddCaption(page, 2, positive, Twips(180, 4470, 1950, 195));
    txtPositiveTraits_ =
        AddTraitBox(page, "txtPositiveTraits", positive, Twips(2190, 4217, 7400, 700));
    AddCaption(page, 3, negative, Twips(180, 5295, 1950, 195));
    txtNegativeTraits_ =
        AddTraitBox(page, "txtNegativeTraits", negative, Twips(2190, 5040, 7400, 700));

    lblSunSign_ = AddLabel(page, "lblSunSign", QString(), Twips(7410, 150, 1350, 345),
                           Verdana(14.25, FontStyle::Bold), colors::Brick);
    picSunSign_ = new QLabel(page);
    picSunSign_->setObjectName(QStringLiteral("picSunSign"));
    picSunSign_->setGeometry(Twips(6590, 550, 3000, 3000));
    return page;
}

QWidget* ResultWindow::BuildTravelPage(QWidget* client) {
    auto* page = new QWidget(client);
    page->setObjectName(QStringLiteral("fraTravel"));
    page->setGeometry(Twips(0, 650, 9800, 5955));
    page->setAutoFillBackground(true);

    AddCaption(page, 11, QStringLiteral("Kind of Travel"), Twips(180, 360, 1365, 195));
    lblTravelKind_ =
        AddLabel(page, "lblTravelKind", QString(), Twips(180, 720, 9330, 915), Verdana(8.25));
    AddCaption(page, 12, QStringLiteral("Travel Profile"), Twips(180, 1800, 1335, 195));
    lblTravelProfile_ =
        AddLabel(page, "lblTravelProfile", QString(), Twips(180, 2160, 9330, 3315), Verdana(8.25));
    for (QLabel* label : {lblTravelKind_, lblTravelProfile_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return page;
}

void ResultWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(Verdana(8.25));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* print = file->addAction(QStringLiteral("&Print"), this, &ResultWindow::cmdPrint_Click);
    print->setObjectName(QStringLiteral("mnuPrint"));
    QAction* back = file->addAction(QStringLiteral("&Back"), this, &ResultWindow::cmdBack_Click);
    back->setObjectName(QStringLiteral("mnuBack"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &ResultWindow::cmdExit_Click);
    exit->setObjectName(QStringLiteral("mnuExit"));

    AddWebMenus(*this, shell_);
    PrepareMenus(*this);
}

void ResultWindow::Fill(const SignRecord& row, std::size_t catalogueIndex) {
    lblSunSign_->setText(ToQString(row.SignName));
    lblSunSign_->adjustSize();
    // Centred over the picture.
    const int centre = picSunSign_->geometry().center().x();
    lblSunSign_->move(centre - lblSunSign_->width() / 2, lblSunSign_->y());

    lblElement_->setText(CaptionText(row.Element));
    lblRulingPlanet_->setText(CaptionText(row.RulingPlanet));
    txtPositiveTraits_->setPlainText(ToQString(row.PositiveTraits));
    txtNegativeTraits_->setPlainText(ToQString(row.NegativeTraits));
    lblLuckyNumber_->setText(CaptionText(row.LuckyNumber));
    lblLuckyColor_->setText(CaptionText(row.LuckyColor));
    lblLuckyDay_->setText(CaptionText(row.LuckyDay));
    lblCompatibility_->setText(CaptionText(row.Compatibility));
    lblFamousPersons_->setText(CaptionText(row.FamousPersons));
    lblBirthStone_->setText(CaptionText(row.BirthStone));
    lblQuality_->setText(CaptionText(row.Quality));
    lblTravelKind_->setText(CaptionText(row.TravelKind));
    lblTravelProfile_->setText(CaptionText(row.TravelProfile));

    picSunSign_->setPixmap(SignPicture(catalogueIndex, devicePixelRatioF()));
    picSunSign_->setProperty("pictureNumber", int(catalogueIndex) + 1);
    picSunSign_->setAccessibleName(QStringLiteral("The sign of ") + ToQString(row.SignName));
}

void ResultWindow::Tabs_Click() {
    // The page behind is hidden, not only covered, so neither Tab nor a screen reader finds it.
    const bool sunSign = tabs_->currentIndex() == 0;
    QWidget* front = sunSign ? fraSunSign_ : fraTravel_;
    QWidget* covered = sunSign ? fraTravel_ : fraSunSign_;
    covered->hide();
    front->show();
    front->raise();
}

void ResultWindow::cmdBack_Click() {
    backInProgress_ = true;
    shell_.ShowMainWindow();
    close();
}

void ResultWindow::cmdExit_Click() {
    close();
}

void ResultWindow::cmdPrint_Click() {
    shell_.ShowReportWindow();
}

void ResultWindow::closeEvent(QCloseEvent* event) {
    if (!backInProgress_ && !shell_.IsEnding()) {
        shell_.ShowFarewellWindow();
    }
    shell_.WindowClosed(this);
    event->accept();
}

} // namespace zelvorin
