#include "ui/windows/main_window.h"

#include "logic/signs/date_lists.h"
#include "logic/signs/sun_sign.h"
#include "logic/storage/saved_reading.h"
#include "ui/files/saved_reading_file.h"
#include "ui/shell.h"
#include "ui/style/window_style.h"
#include "ui/widgets/accessible_controls.h"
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

QComboBox* AddList(QWidget* parent, const char* objectName, const QRect& box) {
    auto* list = new NamedList(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setGeometry(box);
    list->setEditable(false);
    list->setMaxVisibleItems(12);
    return list;
}

// Selects the item whose text is `text`; any other text leaves the selection as it was.
void SelectItem(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        list->setCurrentIndex(index);
    }
}

} // namespace

MainWindow::MainWindow(Shell& shell) : shell_(shell) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    PrepareWindow(*this);

    auto* client = new QWidget(this);
    client->setFixedSize(Px(7245), Px(5310));
    setCentralWidget(client);

    LinkLabel* forum = AddForumLabel(client, Twips(1147, 0, 4950, 435), shell_);

    cmdOpen_ = new QPushButton(QStringLiteral("&Open Previously Saved Reading"), client);
    cmdOpen_->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen_->setGeometry(Twips(1200, 600, 4845, 375));
    cmdOpen_->setFont(Verdana(9.75, FontStyle::Bold));
    connect(cmdOpen_, &QPushButton::clicked, this, &MainWindow::cmdOpen_Click);

    const QFont introFont = Verdana(8.25, FontStyle::Bold);
    for (const auto& [index, text, box] :
         {std::tuple{0,
                     QStringLiteral("Are do you prefer the beach or the mountains? Or may be the "
                                    "forest ranch? If you are worrying about where to go for "
                                    "your next vacation, your worries are over! "),
                     Twips(165, 1200, 6915, 615)},
          std::tuple{1,
                     QStringLiteral("Let Zelvorin help you find your preferred holiday locations "
                                    "and make your travel profile!"),
                     Twips(165, 1920, 6915, 435)}}) {
        QLabel* intro = AddLabel(client, "Label3", text, box, introFont, colors::Navy);
        intro->setProperty("index", index);
        intro->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        intro->setWordWrap(true);
    }

    auto* fraDetails = new QGroupBox(QStringLiteral("Personal Details"), client);
    fraDetails->setObjectName(QStringLiteral("fraDetails"));
    fraDetails->setGeometry(Twips(1122, 2535, 5000, 1800));
    fraDetails->setFont(Verdana(9, FontStyle::Bold));

    const QFont captionFont = Verdana(8.25, FontStyle::Bold);
    QLabel* nameCaption = AddLabel(fraDetails, "Label1", QStringLiteral("Name"),
                                   Twips(600, 465, 555, 195), captionFont);
    QLabel* dateCaption = AddLabel(fraDetails, "Label2", QStringLiteral("Birth Day"),
                                   Twips(300, 900, 900, 195), captionFont);

    txtName_ = new QLineEdit(fraDetails);
    txtName_->setObjectName(QStringLiteral("txtName"));
    txtName_->setGeometry(Twips(1410, 390, 3345, 345));
    txtName_->setFont(Verdana(8.25));
    txtName_->setValidator(new NameValidator(txtName_));

    cboMonth_ = AddList(fraDetails, "cboMonth", Twips(1410, 840, 1215, 315));
    cboDate_ = AddList(fraDetails, "cboDate", Twips(2655, 840, 855, 315));
    cboYear_ = AddList(fraDetails, "cboYear", Twips(3540, 840, 1215, 315));
    for (QComboBox* list : {cboMonth_, cboDate_, cboYear_}) {
        list->setFont(Verdana(8.25));
    }
    // What a screen reader calls each box: the caption beside it.
    nameCaption->setBuddy(txtName_);
    dateCaption->setBuddy(cboMonth_);
    txtName_->setAccessibleName(QStringLiteral("Name"));
    cboMonth_->setAccessibleName(QStringLiteral("Birth Day: month"));
    cboDate_->setAccessibleName(QStringLiteral("Birth Day: day"));
    cboYear_->setAccessibleName(QStringLiteral("Birth Day: year"));

    cmdProceed_ = new QPushButton(QStringLiteral("&Find My Astro Travel Traits"), fraDetails);
    cmdProceed_->setObjectName(QStringLiteral("cmdProceed"));
    cmdProceed_->setGeometry(Twips(300, 1275, 4425, 345));
    cmdProceed_->setFont(Verdana(8.25, FontStyle::Bold));
    connect(cmdProceed_, &QPushButton::clicked, this, &MainWindow::cmdProceed_Click);

    auto* fraFullBrand = new QGroupBox(client);
    fraFullBrand->setObjectName(QStringLiteral("fraFullBrand"));
    fraFullBrand->setGeometry(Twips(30, 4440, 7185, 855));
    const BrandLabels brand = AddBrandLabels(fraFullBrand, Twips(120, 165, 6945, 615),
                                             Twips(120, 160, 6945, 615), colors::Brick, shell_);
    lblFullBrand_ = brand.lblFullBrand;
    lblCobrand_ = brand.lblCobrand;

    BuildMenus();

    setTabOrder(txtName_, cboMonth_);
    setTabOrder(cboMonth_, cboDate_);
    setTabOrder(cboDate_, cboYear_);
    setTabOrder(cboYear_, cmdProceed_);
    setTabOrder(cmdProceed_, cmdOpen_);
    // The links come last, the one in front of the two offers only (the other is hidden).
    setTabOrder(cmdOpen_, forum);
    setTabOrder(forum, lblFullBrand_);
    setTabOrder(lblFullBrand_, lblCobrand_);
    PressOnEnter({cmdProceed_, cmdOpen_});

    // "&File" and "&Find My Astro Travel Traits" share Alt+F. Alt+F presses the find button,
    // the window's main action, at once; F10 opens the File menu. The keys are caught on the
    // six controls that can hold the focus here.
    for (QWidget* control : std::initializer_list<QWidget*>{txtName_, cboMonth_, cboDate_, cboYear_,
                                                            cmdProceed_, cmdOpen_}) {
        control->installEventFilter(this);
    }

    Form_Load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    txtName_->setFocus();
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
                cmdProceed_->animateClick();
            } else {
                menuBar()->setActiveAction(mnuFile_->menuAction());
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Form_Load() {
    // Each list is filled in one call: item by item, every addition is a model change of its own.
    QStringList months;
    for (std::string_view month : kMonthNames) {
        months.append(ToQString(month));
    }
    QStringList days;
    for (int day = kFirstDay; day <= kLastDay; ++day) {
        days.append(QString::number(day));
    }
    QStringList years;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        years.append(QString::number(year));
    }
    cboMonth_->addItems(months);
    cboDate_->addItems(days);
    cboYear_->addItems(years);
    for (QComboBox* list : {cboMonth_, cboDate_, cboYear_}) {
        list->setCurrentIndex(0);
    }
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(Verdana(8.25));

    mnuFile_ = bar->addMenu(QStringLiteral("&File"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = mnuFile_->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuExit"));

    AddWebMenus(*this, shell_);
    PrepareMenus(*this);
}

void MainWindow::cmdProceed_Click() {
    if (txtName_->text().isEmpty()) {
        shell_.services().ShowMessage(this, QStringLiteral("Please enter your name"),
                                      MessageStyle::Error);
        txtName_->setFocus();
        return;
    }
    Reading& reading = shell_.CurrentReading();
    reading.PersonName = txtName_->text().toStdString();
    reading.BirthDay = cboDate_->currentText().toStdString();
    reading.BirthMonth = cboMonth_->currentText().toStdString();
    reading.BirthYear = cboYear_->currentText().toStdString();

    shell_.ShowReading(ResolveSunSign(reading.BirthMonth, reading.BirthDay));
    shell_.ShowResultWindow();

    findInProgress_ = true;
    close();
}

void MainWindow::cmdOpen_Click() {
    const QString path = shell_.services().OpenFileName(QStringLiteral("Select the source file"),
                                                        QStringLiteral("Sornavel (*.zvn)|*.zvn"),
                                                        QStringLiteral("zvn"));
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
        shell_.services().ShowMessage(this, QStringLiteral("Please Check The File."),
                                      MessageStyle::Error);
        return;
    }
    txtName_->setText(ToQString(saved->PersonName));
    SelectItem(cboMonth_, ToQString(saved->BirthMonth));
    SelectItem(cboDate_, ToQString(saved->BirthDay));
    SelectItem(cboYear_, ToQString(saved->BirthYear));
    cmdProceed_Click();
}

void MainWindow::BringCoBrandToFront() {
    ShowInFront(lblCobrand_, lblFullBrand_);
}

void MainWindow::BringFullBrandToFront() {
    ShowInFront(lblFullBrand_, lblCobrand_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!findInProgress_ && !shell_.IsEnding()) {
        shell_.ShowFarewellWindow();
    }
    shell_.WindowClosed(this);
    event->accept();
}

} // namespace zelvorin
