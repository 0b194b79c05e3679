// The farewell window, "frmFarewell": the last window of a run. It thanks the user, offers the
// forum and the maker's other programs, and carries a tell-a-friend form. Closing it ends the
// program.
#pragma once

#include "ui/services/services.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelvorin {

class FarewellWindow : public QWidget {
    Q_OBJECT

public:
    explicit FarewellWindow(const Services& services);

    // Shows the window above every other one without taking the focus.
    void showOnTop();

    void referFriend();
    void visitForum();

    static const std::array<QString, 4>& appeals();

signals:
    void closed(); // by its Exit button or its close box: the program ends

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(QWidget* frame, const char* objectName, const QString& placeholder,
                      const QRect& box);
    QString boxText(const QObject* box) const;
    QString placeholder(const QObject* box) const;
    void setBoxText(QObject* box, const QString& text);

    const Services services_;
    QLabel* appealLabel_ = nullptr;
    QCheckBox* forumCheck_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* referButton_ = nullptr;
    QLineEdit* senderNameEdit_ = nullptr;
    QLineEdit* senderEmailEdit_ = nullptr;
    QLineEdit* friendNameEdit_ = nullptr;
    QLineEdit* friendEmailEdit_ = nullptr;
    QPlainTextEdit* messageBox_ = nullptr;
};

} // namespace zelvorin
