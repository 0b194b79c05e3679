// The report box, "RTB": a read-only rich-text view that the composer writes into, whose web
// addresses show as links and open on a press of the left mouse button.
#pragma once

#include <QTextBrowser>
#include <functional>

namespace zelvorin {

class ReportTextBox : public QTextBrowser {
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QString& address)>;

    explicit ReportTextBox(QWidget* parent = nullptr);

    // While links are on, web addresses in the text are shown as links, and a left-button
    // press on one hands its address to `opener`, once. Only http and https addresses become
    // links: any other scheme a name might hold stays plain text.
    void enableReportLinks(LinkOpener opener);
    void disableReportLinks();

    // Marks the web addresses of the present text as links (while links are on).
    void detectWebAddresses();

    // The addresses currently shown as links, in the order of the text.
    QStringList linkAddresses() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    LinkOpener opener_;
};

} // namespace zelvorin
