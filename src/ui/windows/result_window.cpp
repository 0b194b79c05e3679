#include "ui/windows/result_window.h"

#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/accessible_widgets.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/modal_window.h"
#include "ui/widgets/shared_controls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <map>
#include <utility>

namespace zelvorin {

namespace {

// Value labels on the sun-sign page end where the picture begins.
constexpr int kValueLeft = 2190;
constexpr int kValueWidth = 6590 - 60 - kValueLeft;

QLabel* addCaption(QWidget* page, int index, const QString& text, const QRect& box) {
    QLabel* caption = addLabel(page, "lblCaption", text, box, verdana(8.25, FontStyle::Bold));
    caption->setProperty("index", index);
    return caption;
}

// A value that Tab reaches, so that a screen reader reads it with its caption (the caption is
// the value's buddy, which a reader takes as its label).
void readWithCaption(QLabel* value, QLabel* caption) {
    value->setFocusPolicy(Qt::TabFocus);
    caption->setBuddy(value);
}

QPlainTextEdit* addTraitBox(QWidget* page, const char* objectName, const QString& caption,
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
    traits->setFont(verdana(8.25));
    return traits;
}

// The sign pictures drawn in this run, by sign and pixel density: twelve at most for each density.
// They are kept here rather than in QPixmapCache, which the shell empties whenever a window goes.
// The table itself is never freed; its pixmaps are, as the application ends, while Qt can still
// free them.
std::map<std::pair<std::size_t, qreal>, QPixmap>& drawnSignPictures() {
    static auto* const pictures = [] {
        auto* table = new std::map<std::pair<std::size_t, qreal>, QPixmap>();
        qAddPostRoutine([] { drawnSignPictures().clear(); });
        return table;
    }();
    return *pictures;
}

// The sign's picture at the screen's pixel density, drawn once in a run. At densities 1 and 2 it
// is a bitmap drawn at build time; at any other density it is drawn from the SVG, which is most
// of a find's time, so that it stays sharp there too. Without Qt's SVG support (the Windows
// build has none) the bitmap of the nearest density stands in there, scaled.
QPixmap signPicture(std::size_t index, qreal devicePixelRatio) {
    QPixmap& pixmap = drawnSignPictures()[{index, devicePixelRatio}];
    if (!pixmap.isNull()) {
        return pixmap;
    }
    const QString svg = QString::fromLatin1(signPictures().at(index));
    QString bitmap = svg;
    bitmap.chop(4);
    bitmap += devicePixelRatio > 1.5 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
    if (devicePixelRatio == 1.0 || devicePixelRatio == 2.0) {
        pixmap.load(bitmap);
    }
    if (pixmap.isNull()) {
        // Drawn through Qt's SVG icon engine, which loads the SVG library only when it is needed.
        pixmap = QIcon(svg).pixmap(QSize(200, 200), devicePixelRatio);
    }
    if (pixmap.isNull()) {
        pixmap = QPixmap(bitmap).scaled(QSize(200, 200) * devicePixelRatio, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

const std::array<const char*, 12>& signPictures() {
    static const std::array<const char*, 12> pictures{
        ":/signs/aries.svg",     ":/signs/taurus.svg",   ":/signs/gemini.svg",
        ":/signs/cancer.svg",    ":/signs/leo.svg",      ":/signs/virgo.svg",
        ":/signs/libra.svg",     ":/signs/scorpio.svg",  ":/signs/sagittarius.svg",
        ":/signs/capricorn.svg", ":/signs/aquarius.svg", ":/signs/pisces.svg"};
    return pictures;
}

ResultWindow::ResultWindow(const Services& services) : services_(services) {
    setObjectName(QStringLiteral("frmZelvorin"));
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(*this);

    auto* client = new QWidget(this);
    client->setFixedSize(px(9795), px(7470));
    setCentralWidget(client);

    LinkLabel* forum = addForumLabel(client, twips(202, 30, 9390, 195), services_.browser);

    tabs_ = new PageTabBar(client);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    tabs_->setFont(verdana(8.25, FontStyle::Bold));
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    tabs_->addTab(QStringLiteral("Sun Sign Traits"));
    tabs_->addTab(QStringLiteral("Travel Traits"));
    tabs_->setGeometry(twips(0, 360, 9800, 290));
    tabs_->setAccessibleName(QStringLiteral("Profile pages"));
    tabs_->setUsesScrollButtons(false);
    connect(tabs_, &QTabBar::currentChanged, this, &ResultWindow::showChosenPage);

    sunSignPage_ = buildSunSignPage(client);

    auto* fullBrandFrame = new QGroupBox(client);
    fullBrandFrame->setObjectName(QStringLiteral("fraFullBrand"));
    fullBrandFrame->setGeometry(twips(0, 6600, 6465, 855));
    const BrandLabels brand =
        addBrandLabels(fullBrandFrame, twips(120, 165, 6225, 615), twips(120, 165, 6225, 615),
                       colors::Brick, services_.browser);

    const auto addButton = [client](const QString& caption, const char* name, int left) {
        auto* button = new QPushButton(caption, client);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(twips(left, 6855, 1005, 345));
        return button;
    };
    printButton_ = addButton(QStringLiteral("&Print"), "cmdPrint", 6600);
    exitButton_ = addButton(QStringLiteral("E&xit"), "cmdExit", 7650);
    backButton_ = addButton(QStringLiteral("&Back"), "cmdBack", 8715);
    connect(printButton_, &QPushButton::clicked, this, &ResultWindow::print);
    connect(exitButton_, &QPushButton::clicked, this, &ResultWindow::exit);
    connect(backButton_, &QPushButton::clicked, this, &ResultWindow::goBack);

    buildMenus();

    // Every value of the page in front after the tabs, each read with its caption.
    setTabOrder(positiveTraitsBox_, tabs_);
    QWidget* previous = tabs_;
    for (QWidget* value : std::initializer_list<QWidget*>{
             signNameLabel_, elementLabel_, rulingPlanetLabel_, luckyNumberLabel_, luckyColorLabel_,
             luckyDayLabel_, birthStoneLabel_, qualityLabel_, compatibilityLabel_,
             famousPersonsLabel_, negativeTraitsBox_}) {
        setTabOrder(previous, value);
        previous = value;
    }
    setTabOrder(negativeTraitsBox_, backButton_);
    setTabOrder(backButton_, exitButton_);
    setTabOrder(exitButton_, printButton_);
    setTabOrder(printButton_, forum);
    setTabOrder(forum, brand.fullBrandOffer);
    pressOnEnter({printButton_, exitButton_, backButton_});

    // Form_Load: the sun-sign page in front, tab 1 selected.
    showChosenPage();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    positiveTraitsBox_->setFocus();
}

QWidget* ResultWindow::buildSunSignPage(QWidget* client) {
    auto* page = new QWidget(client);
    setAccessibleRole(page, QAccessible::Grouping); // named after the sign when filled
    page->setObjectName(QStringLiteral("fraSunSign"));
    page->setGeometry(twips(0, 650, 9800, 5955));
    page->setAutoFillBackground(true);

    struct Row {
        int top;
        int captionIndex;
        const char* caption;
        QLabel** value;
        const char* valueName;
    };
    const Row rows[] = {
        {315, 0, "Element", &elementLabel_, "lblElement"},
        {706, 1, "Ruling Planet", &rulingPlanetLabel_, "lblRulingPlanet"},
        {1097, 4, "Lucky Number", &luckyNumberLabel_, "lblLuckyNumber"},
        {1488, 5, "Lucky Color", &luckyColorLabel_, "lblLuckyColor"},
        {1879, 6, "Lucky Day", &luckyDayLabel_, "lblLuckyDay"},
        {2270, 9, "BirthStone", &birthStoneLabel_, "lblBirthStone"},
        {2661, 10, "Quality", &qualityLabel_, "lblQuality"},
        {3052, 7, "Compatibility", &compatibilityLabel_, "lblCompatibility"},
    };
    for (const Row& row : rows) {
        QLabel* caption = addCaption(page, row.captionIndex, QString::fromLatin1(row.caption),
                                     twips(180, row.top, 1950, 195));
        *row.value = addLabel(page, row.valueName, QString(),
                              twips(kValueLeft, row.top, kValueWidth, 195), verdana(8.25));
        readWithCaption(*row.value, caption);
    }

    QLabel* famousCaption =
        addCaption(page, 8, QStringLiteral("Famous Personalities Born Under this Sign"),
                   twips(180, 3450, 1860, 645));
    famousCaption->setWordWrap(true);
    famousCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    famousPersonsLabel_ = addLabel(page, "lblFamousPersons", QString(),
                                   twips(kValueLeft, 3675, 7395, 420), verdana(8.25));
    famousPersonsLabel_->setWordWrap(true);
    famousPersonsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readWithCaption(famousPersonsLabel_, famousCaption);

    const QString positive = QStringLiteral("Positive Traits");
    const QString negative = QStringLiteral("Negative Traits");
    addCaption(page, 2, positive, twips(180, 4470, 1950, 195));
    positiveTraitsBox_ =
        addTraitBox(page, "txtPositiveTraits", positive, twips(2190, 4217, 7400, 700));
    addCaption(page, 3, negative, twips(180, 5295, 1950, 195));
    negativeTraitsBox_ =
        addTraitBox(page, "txtNegativeTraits", negative, twips(2190, 5040, 7400, 700));

    signNameLabel_ = addLabel(page, "lblSunSign", QString(), twips(7410, 150, 1350, 345),
                              verdana(14.25, FontStyle::Bold), colors::Brick);
    signNameLabel_->setFocusPolicy(Qt::TabFocus);
    signPicture_ = new QLabel(page);
    signPicture_->setObjectName(QStringLiteral("picSunSign"));
    signPicture_->setGeometry(twips(6590, 550, 3000, 3000));
    return page;
}

// The travel page is built the first time it is shown, never while hidden. Orca keeps the
// "visible" state it first reads of each control, and Qt 6.4 tells it only "showing" when a
// hidden page is shown: a page built hidden would stay invisible to Orca's flat review for good.
// Built while shown, its controls are read as visible, and hiding and showing the page again
// change only "showing", which Qt tells. The Orca suite's flat review of the travel page
// (tests/desktop/orca_test.sh) fails if the page is built hidden.
void ResultWindow::buildTravelPage() {
    auto* page = new QWidget(centralWidget());
    setAccessibleRole(page, QAccessible::Grouping);
    page->setObjectName(QStringLiteral("fraTravel"));
    page->setGeometry(twips(0, 650, 9800, 5955));
    page->setAutoFillBackground(true);

    QLabel* kindCaption =
        addCaption(page, 11, QStringLiteral("Kind of Travel"), twips(180, 360, 1365, 195));
    travelKindLabel_ =
        addLabel(page, "lblTravelKind", QString(), twips(180, 720, 9330, 915), verdana(8.25));
    QLabel* profileCaption =
        addCaption(page, 12, QStringLiteral("Travel Profile"), twips(180, 1800, 1335, 195));
    travelProfileLabel_ =
        addLabel(page, "lblTravelProfile", QString(), twips(180, 2160, 9330, 3315), verdana(8.25));
    for (QLabel* label : {travelKindLabel_, travelProfileLabel_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    readWithCaption(travelKindLabel_, kindCaption);
    readWithCaption(travelProfileLabel_, profileCaption);
    // In Tab order where the sun-sign page's values end, as the page in front's values.
    setTabOrder(famousPersonsLabel_, travelKindLabel_);
    setTabOrder(travelKindLabel_, travelProfileLabel_);
    setTabOrder(travelProfileLabel_, negativeTraitsBox_);
    travelPage_ = page;
    fillTravelPage();
}

void ResultWindow::fillTravelPage() {
    if (travelPage_) {
        travelPage_->setAccessibleName(travelPageName_);
        travelKindLabel_->setText(travelKind_);
        travelProfileLabel_->setText(travelProfile_);
    }
}

void ResultWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(verdana(8.25));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* print = file->addAction(QStringLiteral("&Print"), this, &ResultWindow::print);
    print->setObjectName(QStringLiteral("mnuPrint"));
    QAction* back = file->addAction(QStringLiteral("&Back"), this, &ResultWindow::goBack);
    back->setObjectName(QStringLiteral("mnuBack"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &ResultWindow::exit);
    exit->setObjectName(QStringLiteral("mnuExit"));

    addWebMenus(*this, services_.browser, [this] { emit aboutRequested(); });
}

void ResultWindow::fill(const SignRecord& row, std::size_t catalogueIndex) {
    signNameLabel_->setText(toQString(row.SignName));
    signNameLabel_->adjustSize();
    // Centred over the picture.
    const int centre = signPicture_->geometry().center().x();
    signNameLabel_->move(centre - signNameLabel_->width() / 2, signNameLabel_->y());

    elementLabel_->setText(captionText(row.Element));
    rulingPlanetLabel_->setText(captionText(row.RulingPlanet));
    positiveTraitsBox_->setPlainText(toQString(row.PositiveTraits));
    negativeTraitsBox_->setPlainText(toQString(row.NegativeTraits));
    luckyNumberLabel_->setText(captionText(row.LuckyNumber));
    luckyColorLabel_->setText(captionText(row.LuckyColor));
    luckyDayLabel_->setText(captionText(row.LuckyDay));
    compatibilityLabel_->setText(captionText(row.Compatibility));
    famousPersonsLabel_->setText(captionText(row.FamousPersons));
    birthStoneLabel_->setText(captionText(row.BirthStone));
    qualityLabel_->setText(captionText(row.Quality));
    travelKind_ = captionText(row.TravelKind);
    travelProfile_ = captionText(row.TravelProfile);

    signPicture_->setPixmap(signPicture(catalogueIndex, devicePixelRatioF()));
    signPicture_->setProperty("pictureNumber", int(catalogueIndex) + 1);
    signPicture_->setAccessibleName(QStringLiteral("The sign of ") + toQString(row.SignName));
    // A screen reader names the page around the focus, and so says which sign is shown.
    const QString sign = toQString(row.SignName);
    sunSignPage_->setAccessibleName(sign + QStringLiteral(": ") + tabs_->tabText(0));
    travelPageName_ = sign + QStringLiteral(": ") + tabs_->tabText(1);
    fillTravelPage();
}

void ResultWindow::showChosenPage() {
    // The page behind is hidden, not only covered, so neither Tab nor a screen reader finds it.
    const bool sunSign = tabs_->currentIndex() == 0;
    if (!sunSign && !travelPage_) {
        buildTravelPage();
    }
    QWidget* front = sunSign ? sunSignPage_ : travelPage_;
    QWidget* covered = sunSign ? travelPage_ : sunSignPage_;
    if (covered) {
        covered->hide();
    }
    front->show();
    front->raise();
}

void ResultWindow::goBack() {
    emit backRequested();
}

void ResultWindow::exit() {
    close();
}

void ResultWindow::print() {
    emit reportRequested();
}

void ResultWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace zelvorin
