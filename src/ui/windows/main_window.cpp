#include "ui/windows/main_window.h"

#include "logic/signs/date_lists.h"
#include "logic/storage/saved_reading.h"
#include "ui/files/saved_reading_file.h"
#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/accessible_widgets.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/modal_window.h"
#include "ui/widgets/name_validator.h"
#include "ui/widgets/shared_controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace zelvorin {

namespace {

QComboBox* addList(QWidget* parent, const char* objectName, const QRect& box) {
    auto* list = new NamedList(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setGeometry(box);
    list->setEditable(false);
    list->setMaxVisibleItems(12);
    return list;
}

// Selects the item whose text is `text`; any other text leaves the selection as it was.
void selectItem(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        list->setCurrentIndex(index);
    }
}

} // namespace

MainWindow::MainWindow(const Services& services) : services_(services) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    prepareWindow(*this);

    auto* client = new QWidget(this);
    client->setFixedSize(px(7245), px(5310));
    setCentralWidget(client);

    LinkLabel* forum = addForumLabel(client, twips(1147, 0, 4950, 435), services_.browser);

    openButton_ = new QPushButton(QStringLiteral("&Open Previously Saved Reading"), client);
    openButton_->setObjectName(QStringLiteral("cmdOpen"));
    openButton_->setGeometry(twips(1200, 600, 4845, 375));
    openButton_->setFont(verdana(9.75, FontStyle::Bold));
    connect(openButton_, &QPushButton::clicked, this, &MainWindow::openSavedReadingFile);

    const QFont introFont = verdana(8.25, FontStyle::Bold);
    for (const auto& [index, text, box] :
         {std::tuple{0,
                     QStringLiteral("Are do you prefer the beach or the mountains? Or may be the "
                                    "forest ranch? If you are worrying about where to go for "
                                    "your next vacation, your worries are over! "),
                     twips(165, 1200, 6915, 615)},
          std::tuple{1,
                     QStringLiteral("Let Zelvorin help you find your preferred holiday locations "
                                    "and make your travel profile!"),
                     twips(165, 1920, 6915, 435)}}) {
        QLabel* intro = addLabel(client, "Label3", text, box, introFont, colors::Navy);
        intro->setProperty("index", index);
        intro->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        intro->setWordWrap(true);
    }

    auto* detailsFrame = new QGroupBox(QStringLiteral("Personal Details"), client);
    detailsFrame->setObjectName(QStringLiteral("fraDetails"));
    detailsFrame->setGeometry(twips(1122, 2535, 5000, 1800));
    detailsFrame->setFont(verdana(9, FontStyle::Bold));

    const QFont captionFont = verdana(8.25, FontStyle::Bold);
    QLabel* nameCaption = addLabel(detailsFrame, "Label1", QStringLiteral("Name"),
                                   twips(600, 465, 555, 195), captionFont);
    QLabel* dateCaption = addLabel(detailsFrame, "Label2", QStringLiteral("Birth Day"),
                                   twips(300, 900, 900, 195), captionFont);

    nameEdit_ = new QLineEdit(detailsFrame);
    nameEdit_->setObjectName(QStringLiteral("txtName"));
    nameEdit_->setGeometry(twips(1410, 390, 3345, 345));
    nameEdit_->setFont(verdana(8.25));
    nameEdit_->setValidator(new NameValidator(nameEdit_));
    // One more than the longest name, so that a longer text pasted or dropped is refused whole
    // rather than cut: Qt (6.4, QWidgetLineControl::internalInsert) cuts an insertion to the
    // box's limit before the validator sees it, and the validator refuses a name one character
    // too long. The main window test checks both.
    nameEdit_->setMaxLength(int(kMaxNameLength) + 1);

    monthList_ = addList(detailsFrame, "cboMonth", twips(1410, 840, 1215, 315));
    dayList_ = addList(detailsFrame, "cboDate", twips(2655, 840, 855, 315));
    yearList_ = addList(detailsFrame, "cboYear", twips(3540, 840, 1215, 315));
    for (QComboBox* list : {monthList_, dayList_, yearList_}) {
        list->setFont(verdana(8.25));
    }
    // What a screen reader calls each box: the name box by the caption beside it, each date list
    // by the part of the date it holds ("Month, January"), with the caption as its description. A
    // caption that is a list's buddy would name the list in place of its own name.
    nameCaption->setBuddy(nameEdit_);
    nameEdit_->setAccessibleName(QStringLiteral("Name"));
    monthList_->setAccessibleName(QStringLiteral("Month"));
    dayList_->setAccessibleName(QStringLiteral("Day"));
    yearList_->setAccessibleName(QStringLiteral("Year"));
    for (QComboBox* list : {monthList_, dayList_, yearList_}) {
        list->setAccessibleDescription(dateCaption->text());
    }

    findButton_ = new QPushButton(QStringLiteral("&Find My Astro Travel Traits"), detailsFrame);
    findButton_->setObjectName(QStringLiteral("cmdProceed"));
    findButton_->setGeometry(twips(300, 1275, 4425, 345));
    findButton_->setFont(verdana(8.25, FontStyle::Bold));
    connect(findButton_, &QPushButton::clicked, this, &MainWindow::find);

    auto* fullBrandFrame = new QGroupBox(client);
    fullBrandFrame->setObjectName(QStringLiteral("fraFullBrand"));
    fullBrandFrame->setGeometry(twips(30, 4440, 7185, 855));
    const BrandLabels brand =
        addBrandLabels(fullBrandFrame, twips(120, 165, 6945, 615), twips(120, 160, 6945, 615),
                       colors::Brick, services_.browser);
    fullBrandOffer_ = brand.fullBrandOffer;
    cobrandOffer_ = brand.cobrandOffer;

    buildMenus();

    setTabOrder(nameEdit_, monthList_);
    setTabOrder(monthList_, dayList_);
    setTabOrder(dayList_, yearList_);
    setTabOrder(yearList_, findButton_);
    setTabOrder(findButton_, openButton_);
    // The links come last, the one in front of the two offers only (the other is hidden).
    setTabOrder(openButton_, forum);
    setTabOrder(forum, fullBrandOffer_);
    setTabOrder(fullBrandOffer_, cobrandOffer_);
    pressOnEnter({findButton_, openButton_});

    // "&File" and "&Find My Astro Travel Traits" share Alt+F. Alt+F presses the find button,
    // the window's main action, at once (click(), not animateClick(), which would act 100 ms
    // later); F10 opens the File menu. The keys are caught on every control that can hold the
    // focus here, the links included: one that is left out gets the shortcut that two claim,
    // which only moves the focus to the find button.
    for (QWidget* control : client->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) {
            control->installEventFilter(this);
        }
    }

    fillLists();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    nameEdit_->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool altF = key->key() == Qt::Key_F && key->modifiers() == Qt::AltModifier;
        const bool f10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier;
        if (altF || f10) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept(); // deliver it as a key press, not as the ambiguous shortcut
            } else if (altF) {
                findButton_->click();
            } else {
                menuBar()->setActiveAction(fileMenu_->menuAction());
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fillLists() {
    // Each list is filled in one call: item by item, every addition is a model change of its own.
    QStringList months;
    for (std::string_view month : kMonthNames) {
        months.append(toQString(month));
    }
    QStringList days;
    for (int day = kFirstDay; day <= kLastDay; ++day) {
        days.append(QString::number(day));
    }
    QStringList years;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        years.append(QString::number(year));
    }
    monthList_->addItems(months);
    dayList_->addItems(days);
    yearList_->addItems(years);
    for (QComboBox* list : {monthList_, dayList_, yearList_}) {
        list->setCurrentIndex(0);
    }
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(verdana(8.25));

    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = fileMenu_->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuExit"));

    addWebMenus(*this, services_.browser, [this] { emit aboutRequested(); });
}

void MainWindow::find() {
    if (nameEdit_->text().isEmpty()) {
        services_.messages.show(this, QStringLiteral("Please enter your name"),
                                MessageStyle::Error);
        nameEdit_->setFocus();
        return;
    }
    emit findRequested(nameEdit_->text(), monthList_->currentText(), dayList_->currentText(),
                       yearList_->currentText());
}

void MainWindow::openSavedReadingFile() {
    const QString path = services_.fileDialogs.chooseFile(
        FileDialogKind::Open, QStringLiteral("Select the source file"),
        QStringLiteral("Sornavel (*.zvn)|*.zvn"), QStringLiteral("zvn"));
    if (path.isEmpty()) {
        return;
    }
    openSavedReading(path);
}

void MainWindow::openSavedReading(const QString& path) {
    // The extension test has always compared the last three characters, letter case included.
    std::optional<SavedReading> saved;
    if (path.endsWith(QStringLiteral("zvn"), Qt::CaseSensitive) || path.size() < 3) {
        saved = readSavedReadingFile(path);
    }
    if (!saved) {
        services_.messages.show(this, QStringLiteral("Please Check The File."),
                                MessageStyle::Error);
        return;
    }
    nameEdit_->setText(toQString(saved->PersonName));
    selectItem(monthList_, toQString(saved->BirthMonth));
    selectItem(dayList_, toQString(saved->BirthDay));
    selectItem(yearList_, toQString(saved->BirthYear));
    find();
}

void MainWindow::bringCoBrandToFront() {
    showInFront(cobrandOffer_, fullBrandOffer_);
}

void MainWindow::bringFullBrandToFront() {
    showInFront(fullBrandOffer_, cobrandOffer_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace zelvorin
