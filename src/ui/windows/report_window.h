// The report window, "frmSave": the current reading as a formatted report that can be printed,
// and saved as a saved-reading file. Always shown modally over the result window.
#pragma once

#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/modal_window.h"

#include <QByteArray>
#include <QPointer>
#include <future>

class QThread;

namespace zelvorin {

class ReportTextBox;
struct Reading;

class ReportWindow : public ModalWindow {
    Q_OBJECT

public:
    ReportWindow(const Services& services, const Reading& reading);
    ~ReportWindow() override;

    // Writes the reading's name and birth date as a saved-reading file, whole or not at all.
    void saveReading();
    // Prints the whole report to the default printer; with no printer, offers a PDF file.
    void print();

    ReportTextBox* reportBox() const { return reportBox_; }

    void done(int result) override; // Form_Unload

    // The longest the window, closing, waits for a PDF still being written.
    static constexpr unsigned long kPdfFinishWaitMs = 5000;

signals:
    // A PDF file asked for is written, or its failure has been told.
    void pdfFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeReport(); // Form_Load
    void startPdf();
    void saveAsPdf();

    const Services services_;
    const Reading& reading_;
    ReportTextBox* reportBox_ = nullptr;
    std::shared_future<QByteArray> pdfBytes_; // the report as a PDF, once asked for
    QPointer<QThread> pdfMaker_;              // the thread making it, while it runs
    QPointer<QThread> pdfWriter_; // the thread writing the last PDF asked for, while it runs
    bool closed_ = false;         // the window has been closed
};

} // namespace zelvorin
