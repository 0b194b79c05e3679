// The farewell window, "frmFarewell": the last window of a run. It thanks the user, offers the
// forum and the maker's other programs, and carries a tell-a-friend form. Closing it ends the
// program.
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelvorin {

class Shell;

class FarewellWindow : public QWidget {
    Q_OBJECT

public:
    explicit FarewellWindow(Shell& shell);

    // Shows the window above every other one without taking the focus.
    void ShowOnTop();

    void cmdSubmit_Click();
    void Check1_Click();

    static const std::array<QString, 4>& Appeals();

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* AddBox(QWidget* frame, const char* objectName, const QString& placeholder,
                      const QRect& box);
    QString BoxText(const QObject* box) const;
    QString Placeholder(const QObject* box) const;
    void SetBoxText(QObject* box, const QString& text);

    Shell& shell_;
    QLabel* lblAppeal_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdSubmit_ = nullptr;
    QLineEdit* txtName_ = nullptr;
    QLineEdit* txtEmail_ = nullptr;
    QLineEdit* txtFriendName_ = nullptr;
    QLineEdit* txtFriendEmail_ = nullptr;
    QPlainTextEdit* txtMessage_ = nullptr;
};

} // namespace zelvorin
