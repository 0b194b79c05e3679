// The result window, "frmZelvorin": the found sign's profile on two tabs, the sun-sign traits
// with the sign's name and picture, and the travel traits.
#pragma once

#include "logic/signs/sign_record.h"

#include <QMainWindow>
#include <array>
#include <cstddef>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace zelvorin {

class Shell;

class ResultWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ResultWindow(Shell& shell);

    // Puts the sign's name, attributes and picture (catalogue index + 1) into the controls.
    void Fill(const SignRecord& row, std::size_t catalogueIndex);

    void cmdBack_Click();
    void cmdExit_Click();
    void cmdPrint_Click();
    void Tabs_Click();

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload

private:
    QWidget* BuildSunSignPage(QWidget* client);
    QWidget* BuildTravelPage(QWidget* client);
    void BuildMenus();

    Shell& shell_;
    QTabBar* tabs_ = nullptr;
    QWidget* fraSunSign_ = nullptr;
    QWidget* fraTravel_ = nullptr;
    QLabel* lblSunSign_ = nullptr;
    QLabel* picSunSign_ = nullptr;
    QLabel* lblElement_ = nullptr;
    QLabel* lblRulingPlanet_ = nullptr;
    QLabel* lblLuckyNumber_ = nullptr;
    QLabel* lblLuckyColor_ = nullptr;
    QLabel* lblLuckyDay_ = nullptr;
    QLabel* lblBirthStone_ = nullptr;
    QLabel* lblQuality_ = nullptr;
    QLabel* lblCompatibility_ = nullptr;
    QLabel* lblFamousPersons_ = nullptr;
    QPlainTextEdit* txtPositiveTraits_ = nullptr;
    QPlainTextEdit* txtNegativeTraits_ = nullptr;
    QLabel* lblTravelKind_ = nullptr;
    QLabel* lblTravelProfile_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    bool backInProgress_ = false;
};

// The twelve sign pictures in catalogue order, "IMG" of the result window.
const std::array<const char*, 12>& SignPictures();

} // namespace zelvorin
