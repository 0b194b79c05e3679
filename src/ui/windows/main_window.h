// The main window, "frmMain": a name, a birth date from three lists, the find button and the
// Open button for a saved reading.
#pragma once

#include "ui/services/services.h"
#include "ui/widgets/link_label.h"

#include <QMainWindow>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zelvorin {

class LinkLabel;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const Services& services);

    // The find button: refuses an empty name, otherwise asks for the profile of the name and
    // the date shown (findRequested).
    void find();
    // Asks for a saved reading and opens it.
    void openSavedReadingFile();
    // Opens the saved reading at `path` (chosen in the Open dialog, or named on the command line):
    // a path that does not end in "zvn" or a file that is not a saved reading gives "Please Check
    // The File."; otherwise its texts go into the name box and the lists and the find action runs.
    void openSavedReading(const QString& path);

    void bringCoBrandToFront();
    void bringFullBrandToFront();

signals:
    void findRequested(const QString& name, const QString& month, const QString& day,
                       const QString& year);
    void aboutRequested();
    void closed(); // by any means: the shell decides what follows

protected:
    void closeEvent(QCloseEvent* event) override; // Form_Unload
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void buildMenus();

    const Services services_;
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* monthList_ = nullptr;
    QComboBox* dayList_ = nullptr;
    QComboBox* yearList_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    LinkLabel* fullBrandOffer_ = nullptr;
    LinkLabel* cobrandOffer_ = nullptr;
};

} // namespace zelvorin
