// The main window, "frmMain": a name, a birth date from three lists, the find button and the
// Open button for a saved reading.
#pragma once

#include "ui/widgets/link_label.h"

#include <QMainWindow>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zelvorin {

class LinkLabel;
class Shell;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Shell& shell);

    // The find action: refuses an empty name, stores the name and the date in the Reading,
    // resolves the sign, shows its profile in the result window and closes this window.
    void find();
    // Asks for a saved reading and opens it.
    void openSavedReadingFile();
    // Opens the saved reading at `path` (chosen in the Open dialog, or named on the command line):
    // a path that does not end in "zvn" or a file that is not a saved reading gives "Please Check
    // The File."; otherwise its texts go into the name box and the lists and the find action runs.
    void openSavedReading(const QString& path);

    void bringCoBrandToFront();
    void bringFullBrandToFront();

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void buildMenus();

    Shell& shell_;
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* monthList_ = nullptr;
    QComboBox* dayList_ = nullptr;
    QComboBox* yearList_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    LinkLabel* fullBrandOffer_ = nullptr;
    LinkLabel* cobrandOffer_ = nullptr;
    bool findInProgress_ = false;
};

} // namespace zelvorin
