#include "ui/windows/report_window.h"

#include "logic/report/report_composer.h"
#include "logic/storage/saved_reading.h"
#include "ui/files/whole_file.h"
#include "ui/services/services.h"
#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/report_text_box.h"
#include "ui/widgets/rich_text_sink.h"
#include "ui/widgets/shared_controls.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <functional>
#include <future>
#include <memory>

namespace zelvorin {

namespace {

// The report as the bytes of a PDF file; empty if they could not be made. The PDF writer reports
// no failure of its own: the PDF is made in memory and checked, and then written like a saved
// reading, so an old PDF survives any failure.
QByteArray makePdf(const QTextDocument& document) {
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&pdfBytes);
        pdf.setTitle(QStringLiteral("Zelvorin Report"));
        document.print(&pdf);
    }
    const QByteArray& bytes = pdfBytes.data();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF") ? bytes : QByteArray();
}

// A thread, not yet started, that runs `work` and then deletes itself.
QThread* makeThread(std::function<void()> work) {
    QThread* thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return thread;
}

} // namespace

ReportWindow::ReportWindow(const Services& services, const Reading& reading)
    : services_(services), reading_(reading) {
    setObjectName(QStringLiteral("frmSave"));
    prepareWindow(*this);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(px(7725), px(7860));

    LinkLabel* forum = addForumLabel(this, twips(1387, 0, 4950, 435), services_.browser);

    reportBox_ = new ReportTextBox(this);
    reportBox_->setObjectName(QStringLiteral("RTB"));
    reportBox_->setAccessibleName(QStringLiteral("Report"));
    reportBox_->setGeometry(twips(30, 480, 7665, 6135));
    // Every report runs far past the box (about 1,550 pixels against 409), so its scroll bar
    // always shows. Asked for from the start, the document is laid out once, at the width beside
    // the bar; shown only as needed, Qt 6.4's QTextEdit lays it out across the whole box first
    // and again once the bar appears. report_window_test's reportIsLaidOutOnce fails if a report
    // comes to be laid out twice.
    reportBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportBox_->setFont(verdana(9.75));
    reportBox_->document()->setDefaultFont(verdana(9.75));
    QPalette boxPalette = reportBox_->palette();
    boxPalette.setColor(QPalette::Base, colors::ReportPink);
    reportBox_->setPalette(boxPalette);

    auto* saveButton = new QPushButton(QStringLiteral("&Save"), this);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    saveButton->setGeometry(twips(5400, 6660, 1125, 345));
    saveButton->setFont(sansSerif(8.25));
    connect(saveButton, &QPushButton::clicked, this, &ReportWindow::saveReading);

    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    printButton->setGeometry(twips(6555, 6660, 1125, 345));
    connect(printButton, &QPushButton::clicked, this, &ReportWindow::print);

    auto* fullBrandFrame = new QGroupBox(this);
    fullBrandFrame->setObjectName(QStringLiteral("fraFullBrand"));
    fullBrandFrame->setGeometry(twips(30, 7000, 7665, 855));
    QPalette buttonFace = fullBrandFrame->palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    fullBrandFrame->setPalette(buttonFace);
    fullBrandFrame->setAutoFillBackground(true);
    const BrandLabels brand =
        addBrandLabels(fullBrandFrame, twips(150, 165, 7425, 615), twips(150, 165, 7425, 615),
                       colors::LinkBlue, services_.browser);

    setTabOrder(reportBox_, printButton);
    setTabOrder(printButton, saveButton);
    setTabOrder(saveButton, forum);
    setTabOrder(forum, brand.fullBrandOffer);

    writeReport();
    reportBox_->setFocus();
}

void ReportWindow::writeReport() {
    reportBox_->enableReportLinks(
        [this](const QString& address) { services_.browser.openAddress(address); });
    RichTextSink sink(QTextCursor(reportBox_->document()));
    composeReport(reading_, sink);
    reportBox_->detectWebAddresses();
    reportBox_->moveCursor(QTextCursor::Start); // the view opens on the report's first line
}

void ReportWindow::done(int result) {
    closed_ = true;
    reportBox_->disableReportLinks();
    QDialog::done(result);
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    // The window has no default button. QDialog would make its first button that presses on
    // Enter the default and press it on a Return that the report box leaves unused, printing the
    // report. A focused button takes its own Return and Enter before they come here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    ModalWindow::keyPressEvent(event);
}

void ReportWindow::saveReading() {
    const QString path = services_.fileDialogs.chooseFile(
        FileDialogKind::Save, QStringLiteral("Save Your Zelvorin Result ...."),
        QStringLiteral("Rich Text Format | *.zvn"), QStringLiteral("zvn"));
    if (path.isEmpty()) {
        return;
    }
    const Reading& reading = reading_;
    const auto bytes = encodeSavedReading(
        {reading.PersonName, reading.BirthMonth, reading.BirthDay, reading.BirthYear});

    // Written whole or not at all (ui/files/whole_file.h); a reading that would not read back the
    // same is not written.
    const QString reason = bytes
                               ? writeWholeFile(path, QByteArray::fromStdString(*bytes))
                               : QStringLiteral("The name holds a character that cannot be saved.");
    if (!reason.isEmpty()) {
        services_.messages.show(this,
                                QStringLiteral("The reading could not be saved as \"%1\".\r%2")
                                    .arg(QFileInfo(path).fileName(), reason),
                                MessageStyle::Error);
    }
}

void ReportWindow::print() {
    QTextCursor cursor = reportBox_->textCursor();
    cursor.clearSelection();
    reportBox_->setTextCursor(cursor);

    const Services services = services_;
    QString whyNone;
    const bool hasPrinter = services.printer.hasDefaultPrinter(&whyNone);
    // Closed while the print server was asked: the window has gone, and so has the print.
    if (closed_) {
        return;
    }
    if (!hasPrinter) {
        const QString noPrinter = QStringLiteral("There is no printer to print the report on") +
                                  (whyNone.isEmpty() ? QString() : QStringLiteral(": ") + whyNone);
        const MessageAnswer answer =
            services.messages.show(this,
                                   noPrinter + QStringLiteral(".\rDo you want to save it as a PDF "
                                                              "file instead?"),
                                   MessageStyle::YesNoQuestion);
        if (answer == MessageAnswer::Yes) {
            saveAsPdf();
        }
        return;
    }
    if (!services.printer.printToDefaultPrinter(*reportBox_->document())) {
        services.messages.show(this, QStringLiteral("The report could not be printed."),
                               MessageStyle::Error);
    }
}

ReportWindow::~ReportWindow() {
    // A PDF being made or written goes on from its own copy of the report; the window waits a
    // while for it, so that a program ending with this window does not cut the file short.
    QDeadlineTimer deadline(kPdfFinishWaitMs);
    for (QThread* thread : {pdfWriter_.data(), pdfMaker_.data()}) {
        if (thread) {
            thread->wait(deadline);
        }
    }
}

void ReportWindow::startPdf() {
    if (pdfBytes_.valid()) {
        return; // the report never changes: one PDF serves every save
    }
    // Laying the report out on pages and subsetting its fonts take longer than a frame. They
    // start when the user asks for a PDF and run on a thread of their own, from a copy of the
    // report, while the user chooses where the file goes; the window answers and paints
    // meanwhile. Qt 6.4 lays out, paints to a PDF and subsets fonts on any thread (its font
    // database is locked, its font caches are per thread); the report window test checks that a
    // PDF made so holds the same text in the same fonts as one made on the window's thread.
    auto made = std::make_shared<std::promise<QByteArray>>();
    pdfBytes_ = made->get_future().share();
    QTextDocument* copy = reportBox_->document()->clone();
    QThread* maker = makeThread([copy, made] {
        made->set_value(makePdf(*copy));
        delete copy;
    });
    copy->moveToThread(maker);
    pdfMaker_ = maker;
    maker->start();
}

void ReportWindow::saveAsPdf() {
    startPdf();
    const QString path = services_.fileDialogs.chooseFile(
        FileDialogKind::Save, QStringLiteral("Save the Report as PDF"),
        QStringLiteral("PDF Document|*.pdf"), QStringLiteral("pdf"));
    if (path.isEmpty()) {
        return;
    }
    // Written on a thread too, once made: a slow disk never stops the window.
    const auto reason = std::make_shared<QString>();
    QThread* writer = makeThread([pdf = pdfBytes_, path, reason] {
        const QByteArray& bytes = pdf.get();
        *reason = bytes.isEmpty() ? QStringLiteral("The PDF could not be made.")
                                  : writeWholeFile(path, bytes);
    });
    connect(writer, &QThread::finished, this, [this, path, reason] {
        if (!reason->isEmpty()) {
            services_.messages.show(this,
                                    QStringLiteral("The report could not be saved as \"%1\".\r%2")
                                        .arg(QFileInfo(path).fileName(), *reason),
                                    MessageStyle::Error);
        }
        emit pdfFinished();
    });
    pdfWriter_ = writer;
    writer->start();
}

} // namespace zelvorin
