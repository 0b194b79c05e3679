#include "ui/windows/farewell_window.h"

#include "logic/site/site.h"
#include "logic/site/web_pages.h"
#include "ui/shell.h"
#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/modal_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace zelvorin {

namespace {

const char* const kPlaceholderProperty = "placeholder";

// The form trims blanks only; line breaks stay.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == ' ') {
        ++first;
    }
    while (last > first && text[last - 1] == ' ') {
        --last;
    }
    return text.mid(first, last - first);
}

QGroupBox* AddNavyFrame(QWidget* parent, const char* objectName, const QString& caption,
                        const QRect& box) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setGeometry(box);
    frame->setFont(Verdana(9.75, FontStyle::Bold));
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colors::Navy);
    palette.setColor(QPalette::WindowText, Qt::white);
    frame->setPalette(palette);
    return frame;
}

} // namespace

const std::array<QString, 4>& FarewellWindow::Appeals() {
    static const std::array<QString, 4> appeals{
        QStringLiteral("Thank you for travelling with Zelvorin! Our discussion forum keeps this "
                       "software alive: please visit it regularly and join the conversations."),
        QStringLiteral("Enjoyed your reading? Support us by taking part in the forum on our web "
                       "site. Your visits and posts are what let us keep improving our programs."),
        QStringLiteral("Zelvorin is free because people like you keep our forum busy. Drop by "
                       "often, ask, answer and share: every discussion helps us carry on."),
        QStringLiteral("Before you go: our programs can only be kept up with your support. "
                       "Please visit our discussion forum regularly and share your thoughts."),
    };
    return appeals;
}

FarewellWindow::FarewellWindow(Shell& shell) : shell_(shell) {
    setObjectName(QStringLiteral("frmFarewell"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    PrepareWindow(*this, Qt::white);
    setFixedSize(Px(11115), Px(4725));

    auto* picFarewellIcon = new QLabel(this);
    picFarewellIcon->setObjectName(QStringLiteral("picFarewellIcon"));
    picFarewellIcon->setGeometry(Twips(360, 120, 540, 540));
    picFarewellIcon->setPixmap(programPicture().pixmap(QSize(36, 36), devicePixelRatioF()));
    picFarewellIcon->setAccessibleName(QStringLiteral("Zelvorin icon"));

    QLabel* caption = AddLabel(this, "lblFarewellCaption", kWindowCaption,
                               Twips(1080, 240, 4000, 435), SansSerif(18));
    caption->adjustSize();

    // A fresh draw of one of the four appeals each time the window is made.
    shell_.services().SeedRandom();
    const auto k = static_cast<std::size_t>(shell_.services().Random() * 4.0f);
    lblAppeal_ = AddLabel(this, "Label2", Appeals().at(std::min<std::size_t>(k, 3)),
                          Twips(120, 840, 6975, 1095), Verdana(9.75, FontStyle::Bold));
    lblAppeal_->setWordWrap(true);
    lblAppeal_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::string_view host = SiteHost();
    check1_ = new QCheckBox(
        QStringLiteral("Visit the ") + ToQString(host) + QStringLiteral(" forum now"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(Twips(30, 2040, 7185, 555));
    check1_->setFont(Verdana(14.25));
    check1_->setCursor(Qt::PointingHandCursor);
    QPalette checkPalette = check1_->palette();
    checkPalette.setColor(QPalette::WindowText, colors::CheckBlue);
    check1_->setPalette(checkPalette);
    connect(check1_, &QCheckBox::clicked, this, &FarewellWindow::Check1_Click);

    cmdClose_ = new QPushButton(QStringLiteral("E&xit"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setGeometry(Twips(6000, 2760, 1245, 375));
    connect(cmdClose_, &QPushButton::clicked, this, [this] { shell_.UnloadAllAndEnd(); });

    QGroupBox* frame2 = AddNavyFrame(this, "Frame2", QStringLiteral("Refer A Friend"),
                                     Twips(120, 3240, 7065, 1455));
    txtName_ = AddBox(frame2, "txtName", QStringLiteral("Your Name"), Twips(85, 360, 3375, 285));
    txtEmail_ = AddBox(frame2, "txtEmail", QStringLiteral("Your Email Address"),
                       Twips(3600, 360, 3375, 285));
    txtFriendName_ =
        AddBox(frame2, "txtFriendName", QStringLiteral("Friend's Name"), Twips(85, 720, 3375, 285));
    txtFriendEmail_ = AddBox(frame2, "txtFriendEmail", QStringLiteral("Friend's Email Address"),
                             Twips(3600, 720, 3375, 285));
    cmdSubmit_ = new QPushButton(QStringLiteral("Refer A Friend &Now"), frame2);
    cmdSubmit_->setObjectName(QStringLiteral("cmdSubmit"));
    cmdSubmit_->setGeometry(Twips(1920, 1080, 3375, 285));
    cmdSubmit_->setFont(Verdana(8.25, FontStyle::Bold));
    connect(cmdSubmit_, &QPushButton::clicked, this, &FarewellWindow::cmdSubmit_Click);

    // Lies below the frame's visible part, so it keeps its initial text.
    txtMessage_ = new QPlainTextEdit(frame2);
    SetBoxText(txtMessage_, QStringLiteral("Your Message\r\n"));
    txtMessage_->setObjectName(QStringLiteral("txtMessage"));
    txtMessage_->setGeometry(Twips(4800, 3600, 1815, 495));
    txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage_->setTabChangesFocus(true); // Tab moves on; no TAB character is typed or sent
    txtMessage_->setFont(Verdana(8.25));
    txtMessage_->setProperty(kPlaceholderProperty, QStringLiteral("Your Message"));
    txtMessage_->setAccessibleName(QStringLiteral("Your Message"));
    txtMessage_->installEventFilter(this);

    QGroupBox* frame6 = AddNavyFrame(this, "Frame6", QStringLiteral("Download Korvath Softwares"),
                                     Twips(7320, 120, 3735, 4575));
    QLabel* software = AddLabel(
        frame6, "Label3",
        QStringLiteral("Curious about what the stars hold beyond your travels? Try our other "
                       "programs: astrology, psychic, tarot, numerology and occult software, "
                       "all made with the same care. Explore them, and share the experience "
                       "with your friends and family!"),
        Twips(120, 360, 3495, 3855), Verdana(9), Qt::white);
    software->setWordWrap(true);
    software->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LinkLabel* lblGoToHome = AddLinkLabel(
        frame6, "lblGoToHome", QStringLiteral("Click Here To Visit Korvath Softwares"),
        Twips(75, 4250, 3585, 210), Verdana(9, FontStyle::BoldUnderline), colors::Yellow);
    CondenseToFit(lblGoToHome);
    connect(lblGoToHome, &LinkLabel::clicked, this,
            [this] { shell_.OpenWebPage(PageKey::KorvathSoftwares); });

    setTabOrder(cmdClose_, txtName_);
    setTabOrder(txtName_, cmdSubmit_);
    setTabOrder(cmdSubmit_, txtEmail_);
    setTabOrder(txtEmail_, txtFriendEmail_);
    setTabOrder(txtFriendEmail_, txtFriendName_);
    setTabOrder(txtFriendName_, txtMessage_);
    setTabOrder(txtMessage_, check1_);
    setTabOrder(check1_, lblGoToHome);
    PressOnEnter({cmdClose_, cmdSubmit_});
}

QLineEdit* FarewellWindow::AddBox(QWidget* frame, const char* objectName,
                                  const QString& placeholder, const QRect& box) {
    auto* edit = new QLineEdit(placeholder, frame);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(box);
    edit->setFont(Verdana(8.25));
    edit->setProperty(kPlaceholderProperty, placeholder);
    edit->setAccessibleName(placeholder);
    edit->installEventFilter(this);
    return edit;
}

void FarewellWindow::ShowOnTop() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    cmdClose_->setFocus();
}

QString FarewellWindow::BoxText(const QObject* box) const {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        return edit->text();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(box)) {
        // A multi-line box separates its lines with CR LF.
        return edit->toPlainText().replace('\n', QStringLiteral("\r\n"));
    }
    return {};
}

QString FarewellWindow::Placeholder(const QObject* box) const {
    return box->property(kPlaceholderProperty).toString();
}

void FarewellWindow::SetBoxText(QObject* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

bool FarewellWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // GotFocus: a box still showing its placeholder is emptied for typing.
        if (TrimBlanks(BoxText(watched)) == Placeholder(watched)) {
            SetBoxText(watched, QString());
        }
        break;
    case QEvent::FocusOut:
        // LostFocus: a box left empty shows its placeholder again.
        if (TrimBlanks(BoxText(watched)).isEmpty()) {
            SetBoxText(watched, Placeholder(watched));
        }
        break;
    case QEvent::KeyPress:
        if ((watched == txtEmail_ || watched == txtFriendEmail_) &&
            static_cast<QKeyEvent*>(event)->text() == QStringLiteral(" ")) {
            shell_.services().ShowMessage(
                this, QStringLiteral("Email Address Cannot Contain Space"), MessageStyle::Error);
            static_cast<QWidget*>(watched)->setFocus();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FarewellWindow::Check1_Click() {
    if (check1_->isChecked()) {
        check1_->setChecked(false);
        shell_.OpenWebPage(PageKey::HomePage);
    }
}

void FarewellWindow::cmdSubmit_Click() {
    const QString name = TrimBlanks(txtName_->text());
    const QString email = TrimBlanks(txtEmail_->text());
    const QString message = TrimBlanks(BoxText(txtMessage_));
    const QString friendName = TrimBlanks(txtFriendName_->text());
    const QString friendEmail = TrimBlanks(txtFriendEmail_->text());

    const auto refuse = [this](const char* text) {
        shell_.services().ShowMessage(this, QString::fromLatin1(text), MessageStyle::Error);
    };
    if (email == friendEmail) {
        return refuse("Please Enter Distinct Email Addresses");
    }
    if (!email.contains('@') || !friendEmail.contains('@') || !email.contains('.') ||
        !friendEmail.contains('.')) {
        return refuse("Please Enter Proper Email Address");
    }
    const std::pair<const QString*, const QObject*> values[] = {{&name, txtName_},
                                                                {&email, txtEmail_},
                                                                {&message, txtMessage_},
                                                                {&friendName, txtFriendName_},
                                                                {&friendEmail, txtFriendEmail_}};
    const char* const missing[] = {"Please Enter Your Name", "Please Enter Your Email",
                                   "Please Enter Your Message", "Please Enter Your Friend's Name",
                                   "Please Enter Your Friend's Email"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto& [value, box] = values[i];
        if (value->isEmpty() || *value == Placeholder(box)) {
            return refuse(missing[i]);
        }
    }
    shell_.OpenWebAddress(
        TellAFriendAddress({name.toStdString(), email.toStdString(), message.toStdString(),
                            friendName.toStdString(), friendEmail.toStdString()}));
}

void FarewellWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    shell_.WindowClosed(this);
    shell_.UnloadAllAndEnd();
}

} // namespace zelvorin
