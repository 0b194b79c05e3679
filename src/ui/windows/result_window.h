// The result window, "frmZelvorin": the found sign's profile on two tabs, the sun-sign traits
// with the sign's name and picture, and the travel traits.
#pragma once

#include "logic/signs/sign_record.h"
#include "ui/services/services.h"

#include <QMainWindow>
#include <array>
#include <cstddef>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace zelvorin {

class ResultWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ResultWindow(const Services& services);

    // Puts the sign's name, attributes and picture (catalogue index + 1) into the controls.
    void fill(const SignRecord& row, std::size_t catalogueIndex);

    void goBack(); // asks for the main window again (backRequested)
    void exit();   // closes the window
    void print();  // asks for the report (reportRequested)
    void showChosenPage();

signals:
    void backRequested();
    void reportRequested();
    void aboutRequested();
    void closed(); // by any means: the shell decides what follows

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload

private:
    QWidget* buildSunSignPage(QWidget* client);
    void buildTravelPage();
    void fillTravelPage();
    void buildMenus();

    const Services services_;
    QTabBar* tabs_ = nullptr;
    QWidget* sunSignPage_ = nullptr;
    QWidget* travelPage_ = nullptr; // built when first shown
    QLabel* signNameLabel_ = nullptr;
    QLabel* signPicture_ = nullptr;
    QLabel* elementLabel_ = nullptr;
    QLabel* rulingPlanetLabel_ = nullptr;
    QLabel* luckyNumberLabel_ = nullptr;
    QLabel* luckyColorLabel_ = nullptr;
    QLabel* luckyDayLabel_ = nullptr;
    QLabel* birthStoneLabel_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLabel* compatibilityLabel_ = nullptr;
    QLabel* famousPersonsLabel_ = nullptr;
    QPlainTextEdit* positiveTraitsBox_ = nullptr;
    QPlainTextEdit* negativeTraitsBox_ = nullptr;
    QLabel* travelKindLabel_ = nullptr;
    QLabel* travelProfileLabel_ = nullptr;
    // What the travel page shows, kept until it is built: its name, kind and profile.
    QString travelPageName_;
    QString travelKind_;
    QString travelProfile_;
    QPushButton* printButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
};

// The twelve sign pictures in catalogue order, "IMG" of the result window.
const std::array<const char*, 12>& signPictures();

} // namespace zelvorin
