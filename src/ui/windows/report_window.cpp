#include "ui/windows/report_window.h"

#include "logic/report/report_composer.h"
#include "logic/storage/saved_reading.h"
#include "ui/files/whole_file.h"
#include "ui/shell.h"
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
#include <QPdfWriter>
#include <QPushButton>

namespace zelvorin {

ReportWindow::ReportWindow(Shell& shell) : shell_(shell) {
    setObjectName(QStringLiteral("frmSave"));
    PrepareWindow(*this);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(Px(7725), Px(7860));

    LinkLabel* forum = AddForumLabel(this, Twips(1387, 0, 4950, 435), shell_);

    rtb_ = new ReportTextBox(this);
    rtb_->setObjectName(QStringLiteral("RTB"));
    rtb_->setAccessibleName(QStringLiteral("Report"));
    rtb_->setGeometry(Twips(30, 480, 7665, 6135));
    rtb_->setFont(Verdana(9.75));
    rtb_->document()->setDefaultFont(Verdana(9.75));
    QPalette boxPalette = rtb_->palette();
    boxPalette.setColor(QPalette::Base, colors::ReportPink);
    rtb_->setPalette(boxPalette);

    auto* cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(Twips(5400, 6660, 1125, 345));
    cmdSave->setFont(SansSerif(8.25));
    connect(cmdSave, &QPushButton::clicked, this, &ReportWindow::cmdSave_Click);

    auto* cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(Twips(6555, 6660, 1125, 345));
    connect(cmdPrint, &QPushButton::clicked, this, &ReportWindow::cmdPrint_Click);

    auto* fraFullBrand = new QGroupBox(this);
    fraFullBrand->setObjectName(QStringLiteral("fraFullBrand"));
    fraFullBrand->setGeometry(Twips(30, 7000, 7665, 855));
    QPalette buttonFace = fraFullBrand->palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    fraFullBrand->setPalette(buttonFace);
    fraFullBrand->setAutoFillBackground(true);
    const BrandLabels brand = AddBrandLabels(fraFullBrand, Twips(150, 165, 7425, 615),
                                             Twips(150, 165, 7425, 615), colors::LinkBlue, shell_);

    setTabOrder(rtb_, cmdPrint);
    setTabOrder(cmdPrint, cmdSave);
    setTabOrder(cmdSave, forum);
    setTabOrder(forum, brand.lblFullBrand);

    Form_Load();
    rtb_->setFocus();
}

void ReportWindow::Form_Load() {
    rtb_->EnableReportLinks(
        [this](const QString& address) { shell_.OpenWebAddress(address.toStdString()); });
    RichTextSink sink(QTextCursor(rtb_->document()));
    ComposeReport(shell_.CurrentReading(), sink);
    rtb_->DetectWebAddresses();
    rtb_->moveCursor(QTextCursor::Start); // the view opens on the report's first line
}

void ReportWindow::done(int result) {
    rtb_->DisableReportLinks();
    QDialog::done(result);
}

void ReportWindow::cmdSave_Click() {
    const QString path = shell_.services().SaveFileName(
        QStringLiteral("Save Your Zelvorin Result ...."),
        QStringLiteral("Rich Text Format | *.zvn"), QStringLiteral("zvn"));
    if (path.isEmpty()) {
        return;
    }
    const Reading& reading = shell_.CurrentReading();
    const auto bytes = EncodeSavedReading(
        {reading.PersonName, reading.BirthMonth, reading.BirthDay, reading.BirthYear});

    // Written whole or not at all (ui/whole_file.h); a reading that would not read back the
    // same is not written.
    const QString reason = bytes
                               ? writeWholeFile(path, QByteArray::fromStdString(*bytes))
                               : QStringLiteral("The name holds a character that cannot be saved.");
    if (!reason.isEmpty()) {
        shell_.services().ShowMessage(
            this,
            QStringLiteral("The reading could not be saved as \"%1\".\r%2")
                .arg(QFileInfo(path).fileName(), reason),
            MessageStyle::Error);
    }
}

void ReportWindow::cmdPrint_Click() {
    QTextCursor cursor = rtb_->textCursor();
    cursor.clearSelection();
    rtb_->setTextCursor(cursor);

    Services& services = shell_.services();
    if (!services.HasDefaultPrinter()) {
        const MessageAnswer answer =
            services.ShowMessage(this,
                                 QStringLiteral("There is no printer to print the report on.\r"
                                                "Do you want to save it as a PDF file instead?"),
                                 MessageStyle::YesNoQuestion);
        if (answer == MessageAnswer::Yes) {
            SaveAsPdf();
        }
        return;
    }
    if (!services.PrintToDefaultPrinter(*rtb_->document())) {
        services.ShowMessage(this, QStringLiteral("The report could not be printed."),
                             MessageStyle::Error);
    }
}

void ReportWindow::SaveAsPdf() {
    const QString path =
        shell_.services().SaveFileName(QStringLiteral("Save the Report as PDF"),
                                       QStringLiteral("PDF Document|*.pdf"), QStringLiteral("pdf"));
    if (path.isEmpty()) {
        return;
    }
    // The PDF writer reports no failure of its own: the PDF is made in memory, checked, and
    // written whole or not at all like a saved reading, so an old PDF survives any failure.
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&pdfBytes);
        pdf.setTitle(QStringLiteral("Zelvorin Report"));
        rtb_->document()->print(&pdf);
    }
    const QByteArray& bytes = pdfBytes.data();
    const QString reason = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF")
                               ? writeWholeFile(path, bytes)
                               : QStringLiteral("The PDF could not be made.");
    if (!reason.isEmpty()) {
        shell_.services().ShowMessage(this,
                                      QStringLiteral("The report could not be saved as \"%1\".\r%2")
                                          .arg(QFileInfo(path).fileName(), reason),
                                      MessageStyle::Error);
    }
}

} // namespace zelvorin
