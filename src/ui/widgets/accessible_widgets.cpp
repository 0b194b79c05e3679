#include "ui/widgets/accessible_widgets.h"

#include "ui/widgets/report_text_box.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace zelvorin {

namespace {

const char* const kRoleProperty = "zelvorinAccessibleRole";

// A read-only text of one piece: start and end of what `text` holds, clipped to it.
QString textBetween(const QString& text, int start, int end) {
    start = std::clamp(start, 0, int(text.size()));
    end = end < 0 ? int(text.size()) : std::clamp(end, start, int(text.size()));
    return text.mid(start, end - start);
}

// A date list: a combo box named by its accessible name, whose value is also its text, as Orca
// reads a combo box's value from its text. While the list has the focus its whole text counts as
// selected, as the box shows the chosen item highlighted; Orca speaks an inserted text that is
// also the selection, so each new item is heard. Its one child is the drop-down's list of items,
// made when that child is first asked for.
class NamedListAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return list()->currentText();
        }
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() &&
                       child->object() == list()->findChild<QAbstractItemView*>()
                   ? 0
                   : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            list()->showPopup();
        }
    }

    // The text: the current item, read-only, all of it selected while the list has the focus
    // (Orca gathers the selections of the controls around the focus into what it says of it).
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = selectionIndex < selectionCount() ? characterCount() : 0;
    }
    int selectionCount() const override {
        return list()->hasFocus() && characterCount() > 0 ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return textBetween(list()->currentText(), startOffset, endOffset);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

// The report box as a read-only document over its text, with the caret where the box has it.
class DocumentAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DocumentAccessible(QTextEdit* box) : QAccessibleWidget(box, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return box()->toPlainText();
        }
        return QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = box()->textCursor();
        const bool has = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = has ? cursor.selectionStart() : 0;
        *endOffset = has ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override {
        QTextCursor cursor = box()->textCursor();
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override {
        QTextCursor cursor = cursorAt(startOffset);
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override { box()->setTextCursor(cursorAt(position)); }
    QString text(int startOffset, int endOffset) const override {
        return textBetween(plainText(), startOffset, endOffset);
    }
    int characterCount() const override { return box()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override {
        const QRect caret = box()->cursorRect(cursorAt(offset));
        const QPoint topLeft = box()->viewport()->mapToGlobal(caret.topLeft());
        return {topLeft, QSize(std::max(caret.width(), 1), caret.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inside = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(inside)) {
            return -1;
        }
        return box()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int startIndex, int) override {
        box()->setTextCursor(cursorAt(startIndex));
        box()->ensureCursorVisible();
    }
    // One run without attributes over the whole text: a reader splits what it speaks at the
    // ends of runs.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Lines are the lines on screen, as the box has wrapped them: a reader speaks one for each
    // Up or Down, as the caret moves. Each line runs to the start of the next, so that a wrapped
    // line keeps the blank it was broken at and a paragraph's last line its line break. Other
    // units are split from the text alone.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        if (boundary != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        }
        return lineText(lineAt(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        if (boundary != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset,
                                                              endOffset);
        }
        const Line line = lineAt(offset);
        return line.first > 0 ? lineText(lineAt(line.first - 1), startOffset, endOffset)
                              : lineText({0, 0}, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        if (boundary != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset,
                                                             endOffset);
        }
        const Line line = lineAt(offset);
        return line.second < characterCount()
                   ? lineText(lineAt(line.second), startOffset, endOffset)
                   : lineText({characterCount(), characterCount()}, startOffset, endOffset);
    }

private:
    using Line = std::pair<int, int>; // from the line's first offset to the next line's

    QTextEdit* box() const { return static_cast<QTextEdit*>(widget()); }
    // The line on screen that holds `offset` (the end of the text is on the last line).
    Line lineAt(int offset) const {
        const int count = characterCount();
        const int at = std::clamp(offset, 0, std::max(count - 1, 0));
        QTextDocument* document = box()->document();
        const QTextBlock block = document->findBlock(at);
        if (!block.isValid()) {
            return {0, count};
        }
        const int blockEnd = std::min(block.position() + block.length(), count);
        // Lays the paragraph out if the box has not yet.
        document->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const QTextLine line =
            layout ? layout->lineForTextPosition(at - block.position()) : QTextLine();
        if (!line.isValid()) {
            return {block.position(), blockEnd};
        }
        const int start = block.position() + line.textStart();
        const bool last = line.lineNumber() + 1 >= layout->lineCount();
        return {start, last ? blockEnd : start + line.textLength()};
    }
    QString lineText(Line line, int* startOffset, int* endOffset) const {
        *startOffset = line.first;
        *endOffset = line.second;
        return textBetween(plainText(), line.first, line.second);
    }
    // The document's text, with each paragraph ending in a line break as a reader counts it.
    QString plainText() const {
        return box()->document()->toRawText().replace(QChar::ParagraphSeparator, '\n');
    }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    QTextCursor cursorAt(int offset) const {
        QTextCursor cursor(box()->document());
        cursor.setPosition(clamped(offset));
        return cursor;
    }
};

// One tab of a page tab bar.
class PageTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name) {
            return {};
        }
        return bar_->tabText(index_).remove('&');
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect tab = bar_->tabRect(index_);
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = bar_->currentIndex() == index_;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && bar_->hasFocus();
        state.invisible = !bar_->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) {
            bar_->setCurrentIndex(index_);
        }
    }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// A page tab bar: named by its accessible name, its tabs as its children.
class PageTabBarAccessible final : public QAccessibleWidget {
public:
    explicit PageTabBarAccessible(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabBarAccessible() override {
        for (QAccessible::Id id : std::as_const(tabs_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count()) {
            return nullptr;
        }
        if (const QAccessible::Id id = tabs_.value(index)) {
            return QAccessible::accessibleInterface(id);
        }
        auto* tab = new PageTabAccessible(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                return it.key();
            }
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* accessibleWidget(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Only for the class the object is, so that a base class's interface never stands in.
    if (className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (className == QLatin1String(NamedList::staticMetaObject.className())) {
        return new NamedListAccessible(static_cast<QComboBox*>(widget));
    }
    if (className == QLatin1String(PageTabBar::staticMetaObject.className())) {
        return new PageTabBarAccessible(static_cast<QTabBar*>(widget));
    }
    if (className == QLatin1String(ReportTextBox::staticMetaObject.className())) {
        return new DocumentAccessible(static_cast<QTextEdit*>(widget));
    }
    const QVariant role = widget->property(kRoleProperty);
    if (role.isValid()) {
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    }
    return nullptr;
}

} // namespace

void installAccessibleWidgets() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWidget);
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installAccessibleWidgets();
    widget->setProperty(kRoleProperty, int(role));
}

void announceCurrentItem(QComboBox* list) {
    // Only the insertion is told: Orca speaks the removal of a selected text as "Selection
    // deleted", which here would say nothing true.
    QObject::connect(list, &QComboBox::currentTextChanged, list, [list](const QString& text) {
        if (QAccessible::isActive() && !text.isEmpty()) {
            QAccessibleTextInsertEvent event(list, 0, text);
            QAccessible::updateAccessibility(&event);
        }
    });
}

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    installAccessibleWidgets();
}

void PageTabBar::focusInEvent(QFocusEvent* event) {
    QTabBar::focusInEvent(event);
    // Qt tells a reader only that the bar took the focus, after this; the focus on the current
    // tab is told next, so that the reader says which tab is current.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && currentIndex() >= 0 && QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(currentIndex());
            QAccessible::updateAccessibility(&focus);
        }
    });
}

NamedList::NamedList(QWidget* parent) : QComboBox(parent) {
    installAccessibleWidgets();
    announceCurrentItem(this);
}

void NamedList::changeEvent(QEvent* event) {
    // Qt 6.4's QComboBox::changeEvent() answers a change of font by asking for its view (which
    // makes the drop-down, a window of its own with a list view) to give it the font, and by
    // forgetting its size hint. Every list here gets such a change while its window is built,
    // long before anyone opens it, so until the drop-down exists the step is skipped: the
    // drop-down, made when first opened, takes the list's font then. No size hint has been asked
    // for by then, as the windows place the lists by their own measures.
    // main_window_test's dropDownsOpenInTheListsOwnFont fails if a Qt upgrade changes this: it
    // checks that no drop-down exists before the first opening, that it opens in the list's
    // font, and that each list's size hint is a plain QComboBox's.
    if (event->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

} // namespace zelvorin
