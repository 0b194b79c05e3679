/*
 * Builds the closing window: a randomly drawn appeal, a forum check box, an Exit button, a
 * tell-a-friend form and a link to other programs. The four line boxes and the message box store
 * their placeholder in a property. eventFilter uses it to empty and refill a box on focus, and
 * also refuses spaces in the email boxes. referFriend checks the same placeholders before opening
 * a tell-a-friend address in the browser. Closing the window, by Exit or the close box, emits
 * closed(), and delete-on-close then removes the window.
 */
#include "ui/windows/farewell_window.h"

#include "logic/site/site.h"
#include "logic/site/web_pages.h"
#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/accessible_widgets.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/modal_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zelvorin {

namespace {

// Name of the dynamic property in which each box keeps its placeholder. addBox and the message box
// set it, and placeholder() reads it.
const char* const kPlaceholderProperty = "placeholder";

// The form trims blanks only; line breaks stay.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only ' ' is trimmed; tabs, CR and LF count as text. For example, "  a b \r\n " gives "a b
    // \r\n", and a text of blanks only gives an empty string.
    while (first < last && text[first] == ' ') {
        ++first;
    }
    while (last > first && text[last - 1] == ' ') {
        --last;
    }
    return text.mid(first, last - first);
}

QGroupBox* addNavyFrame(QWidget* parent, const char* objectName, const QString& caption,
                        const QRect& box) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setGeometry(box);
    frame->setFont(verdana(9.75, FontStyle::Bold));
    // Auto-fill paints the navy Window colour behind the caption and the children, and WindowText
    // turns the caption white.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colors::Navy);
    palette.setColor(QPalette::WindowText, Qt::white);
    frame->setPalette(palette);
    return frame;
}

} // namespace

const std::array<QString, 4>& FarewellWindow::appeals() {
    // A function-local static, built once on the first call and shared by every window.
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

FarewellWindow::FarewellWindow(const Services& services) : services_(services) {
    setObjectName(QStringLiteral("frmFarewell"));
    // A dialog to a screen reader, which then reads its texts, the appeal first, as the focus
    // enters it.
    setAccessibleRole(this, QAccessible::Dialog);
    // The window deletes itself once closed, so no pointer to it may be used after closed().
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint combined with only the title, system-menu and close hints leaves no
    // minimize or maximize button, and the window stays above others.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Showing the window does not activate it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    prepareWindow(*this, Qt::white);
    setFixedSize(px(11115), px(4725));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picFarewellIcon"));
    icon->setGeometry(twips(360, 120, 540, 540));
    // 36 logical pixels rendered at the device pixel ratio.
    icon->setPixmap(programPicture().pixmap(QSize(36, 36), devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Zelvorin icon"));

    QLabel* caption = addLabel(this, "lblFarewellCaption", kWindowCaption,
                               twips(1080, 240, 4000, 435), sansSerif(18));
    caption->adjustSize();

    // A fresh draw of one of the four appeals each time the window is made.
    services_.randomDraw.seed();
    // Scales the draw to an index: a draw of 0.6 gives 2.4, which truncates to 2 and selects the
    // third appeal.
    const auto k = static_cast<std::size_t>(services_.randomDraw.next() * 4.0f);
    // The clamp stops a draw of exactly 1.0 from reaching index 4, on which at() would throw.
    appealLabel_ = addLabel(this, "Label2", appeals().at(std::min<std::size_t>(k, 3)),
                            twips(120, 840, 6975, 1095), verdana(9.75, FontStyle::Bold));
    appealLabel_->setWordWrap(true);
    appealLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::string_view host = siteHost();
    forumCheck_ = new QCheckBox(
        QStringLiteral("Visit the ") + toQString(host) + QStringLiteral(" forum now"), this);
    forumCheck_->setObjectName(QStringLiteral("Check1"));
    forumCheck_->setGeometry(twips(30, 2040, 7185, 555));
    forumCheck_->setFont(verdana(14.25));
    forumCheck_->setCursor(Qt::PointingHandCursor);
    QPalette checkPalette = forumCheck_->palette();
    checkPalette.setColor(QPalette::WindowText, colors::CheckBlue);
    forumCheck_->setPalette(checkPalette);
    // clicked fires only on user clicks, not on the setChecked call in visitForum, so unchecking
    // there does not re-enter the handler.
    connect(forumCheck_, &QCheckBox::clicked, this, &FarewellWindow::visitForum);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton_->setObjectName(QStringLiteral("cmdClose"));
    exitButton_->setGeometry(twips(6000, 2760, 1245, 375));
    // close() runs closeEvent, which emits closed().
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);

    QGroupBox* frame2 = addNavyFrame(this, "Frame2", QStringLiteral("Refer A Friend"),
                                     twips(120, 3240, 7065, 1455));
    // Each box starts out showing its placeholder as its text.
    senderNameEdit_ =
        addBox(frame2, "txtName", QStringLiteral("Your Name"), twips(85, 360, 3375, 285));
    senderEmailEdit_ = addBox(frame2, "txtEmail", QStringLiteral("Your Email Address"),
                              twips(3600, 360, 3375, 285));
    friendNameEdit_ =
        addBox(frame2, "txtFriendName", QStringLiteral("Friend's Name"), twips(85, 720, 3375, 285));
    friendEmailEdit_ = addBox(frame2, "txtFriendEmail", QStringLiteral("Friend's Email Address"),
                              twips(3600, 720, 3375, 285));
    referButton_ = new QPushButton(QStringLiteral("Refer A Friend &Now"), frame2);
    referButton_->setObjectName(QStringLiteral("cmdSubmit"));
    referButton_->setGeometry(twips(1920, 1080, 3375, 285));
    referButton_->setFont(verdana(8.25, FontStyle::Bold));
    connect(referButton_, &QPushButton::clicked, this, &FarewellWindow::referFriend);

    // Lies below the frame's visible part, so it keeps its initial text.
    messageBox_ = new QPlainTextEdit(frame2);
    // Set through setBoxText, which turns the CR LF into the box's own line break.
    setBoxText(messageBox_, QStringLiteral("Your Message\r\n"));
    messageBox_->setObjectName(QStringLiteral("txtMessage"));
    messageBox_->setGeometry(twips(4800, 3600, 1815, 495));
    messageBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageBox_->setTabChangesFocus(true); // Tab moves on; no TAB character is typed or sent
    messageBox_->setFont(verdana(8.25));
    messageBox_->setProperty(kPlaceholderProperty, QStringLiteral("Your Message"));
    messageBox_->setAccessibleName(QStringLiteral("Your Message"));
    // Routes this box's focus and key events through eventFilter, as for the line boxes.
    messageBox_->installEventFilter(this);

    QGroupBox* frame6 = addNavyFrame(this, "Frame6", QStringLiteral("Download Korvath Softwares"),
                                     twips(7320, 120, 3735, 4575));
    QLabel* software = addLabel(
        frame6, "Label3",
        QStringLiteral("Curious about what the stars hold beyond your travels? Try our other "
                       "programs: astrology, psychic, tarot, numerology and occult software, "
                       "all made with the same care. Explore them, and share the experience "
                       "with your friends and family!"),
        twips(120, 360, 3495, 3855), verdana(9), Qt::white);
    software->setWordWrap(true);
    software->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LinkLabel* homeLink = addLinkLabel(
        frame6, "lblGoToHome", QStringLiteral("Click Here To Visit Korvath Softwares"),
        twips(75, 4250, 3585, 210), verdana(9, FontStyle::BoldUnderline), colors::Yellow);
    condenseToFit(homeLink, homeLink->text());
    connect(homeLink, &LinkLabel::clicked, this,
            [this] { openPage(services_.browser, PageKey::KorvathSoftwares); });

    // An explicit Tab chain starting at Exit: your name, the Refer button, your email, the
    // friend's email, the friend's name, the message, the forum check box, then the link.
    setTabOrder(exitButton_, senderNameEdit_);
    setTabOrder(senderNameEdit_, referButton_);
    setTabOrder(referButton_, senderEmailEdit_);
    setTabOrder(senderEmailEdit_, friendEmailEdit_);
    setTabOrder(friendEmailEdit_, friendNameEdit_);
    setTabOrder(friendNameEdit_, messageBox_);
    setTabOrder(messageBox_, forumCheck_);
    setTabOrder(forumCheck_, homeLink);
    pressOnEnter({exitButton_, referButton_});
}

QLineEdit* FarewellWindow::addBox(QWidget* frame, const char* objectName,
                                  const QString& placeholder, const QRect& box) {
    auto* edit = new QLineEdit(frame);
    // The placeholder serves as both the initial text and, below, the stored property.
    setBoxText(edit, placeholder);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(box);
    edit->setFont(verdana(8.25));
    edit->setProperty(kPlaceholderProperty, placeholder);
    edit->setAccessibleName(placeholder);
    // Routes the box's focus and key events through eventFilter.
    edit->installEventFilter(this);
    return edit;
}

void FarewellWindow::showOnTop() {
    // Centred before it is shown, so the window first appears in its final place.
    moveToScreenCentre(*this);
    show();
    exitButton_->setFocus();
}

QString FarewellWindow::boxText(const QObject* box) const {
    // A line box returns its text as it is.
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) {
        return edit->text();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(box)) {
        // A multi-line box separates its lines with CR LF.
        return edit->toPlainText().replace('\n', QStringLiteral("\r\n"));
    }
    // Any other object gives an empty string.
    return {};
}

QString FarewellWindow::placeholder(const QObject* box) const {
    // An object without the property gives an empty string.
    return box->property(kPlaceholderProperty).toString();
}

void FarewellWindow::setBoxText(QObject* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        // The caret stays at the start, so that emptying the box on focus-in moves no caret: Qt
        // tells a screen reader of a focus only after the focus-in, and Orca takes a caret that
        // moves before it as the focus arriving unannounced, and then names no box.
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        // The text is copied first because replace changes the string it is called on. The box
        // stores LF, and boxText turns LF back into CR LF.
        plain->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

bool FarewellWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // GotFocus: a box still showing its placeholder is emptied for typing.
        if (trimBlanks(boxText(watched)) == placeholder(watched)) {
            setBoxText(watched, QString());
        }
        break;
    case QEvent::FocusOut:
        // LostFocus: a box left empty shows its placeholder again.
        if (trimBlanks(boxText(watched)).isEmpty()) {
            setBoxText(watched, placeholder(watched));
        }
        break;
    case QEvent::KeyPress:
        // Only a space typed as a key in either email box is caught; spaces in the other boxes, or
        // in pasted text, pass through.
        if ((watched == senderEmailEdit_ || watched == friendEmailEdit_) &&
            static_cast<QKeyEvent*>(event)->text() == QStringLiteral(" ")) {
            services_.messages.show(this, QStringLiteral("Email Address Cannot Contain Space"),
                                    MessageStyle::Error);
            // Returns the focus to the email box after the message.
            static_cast<QWidget*>(watched)->setFocus();
            // Returning true swallows the key, so the space is never typed.
            return true;
        }
        break;
    default:
        break;
    }
    // Every other event reaches the box as usual.
    return QWidget::eventFilter(watched, event);
}

void FarewellWindow::visitForum() {
    if (forumCheck_->isChecked()) {
        // Unchecked at once, so the box never stays ticked and the next click opens the page
        // again.
        forumCheck_->setChecked(false);
        openPage(services_.browser, PageKey::HomePage);
    }
}

void FarewellWindow::referFriend() {
    const QString name = trimBlanks(senderNameEdit_->text());
    const QString email = trimBlanks(senderEmailEdit_->text());
    // Read through boxText, so line breaks arrive as CR LF.
    const QString message = trimBlanks(boxText(messageBox_));
    const QString friendName = trimBlanks(friendNameEdit_->text());
    const QString friendEmail = trimBlanks(friendEmailEdit_->text());

    const auto refuse = [this](const char* text) {
        services_.messages.show(this, QString::fromLatin1(text), MessageStyle::Error);
    };
    // Checked first, so two empty email boxes, being equal, get this message before any other. Two
    // boxes still showing their different placeholders pass this check and fail the next one.
    if (email == friendEmail) {
        return refuse("Please Enter Distinct Email Addresses");
    }
    // Requires only an "@" and a "." somewhere in each address, in any order, so "a.b@c" passes.
    if (!email.contains('@') || !friendEmail.contains('@') || !email.contains('.') ||
        !friendEmail.contains('.')) {
        return refuse("Please Enter Proper Email Address");
    }
    // values and missing are parallel arrays: entry i of missing is the refusal for entry i of
    // values, and the entries are checked in this order.
    const std::pair<const QString*, const QObject*> values[] = {{&name, senderNameEdit_},
                                                                {&email, senderEmailEdit_},
                                                                {&message, messageBox_},
                                                                {&friendName, friendNameEdit_},
                                                                {&friendEmail, friendEmailEdit_}};
    const char* const missing[] = {"Please Enter Your Name", "Please Enter Your Email",
                                   "Please Enter Your Message", "Please Enter Your Friend's Name",
                                   "Please Enter Your Friend's Email"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const auto& [value, box] = values[i];
        // A value counts as missing when it is empty or equals its box's placeholder.
        if (value->isEmpty() || *value == placeholder(box)) {
            return refuse(missing[i]);
        }
    }
    // Reached only after every check has passed. The five values are passed as UTF-8 in the order
    // name, email, message, friend's name, friend's email.
    services_.browser.openAddress(QString::fromStdString(
        tellAFriendAddress({name.toStdString(), email.toStdString(), message.toStdString(),
                            friendName.toStdString(), friendEmail.toStdString()})));
}

void FarewellWindow::closeEvent(QCloseEvent* event) {
    // Accepted, so the window closes, and closed() follows.
    event->accept();
    emit closed();
}

} // namespace zelvorin
