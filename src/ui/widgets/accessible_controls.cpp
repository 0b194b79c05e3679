#include "ui/widgets/accessible_controls.h"

#include "ui/style/window_style.h"
#include "ui/widgets/link_label.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace zelvorin {

namespace {

// A link label: a link named by its text, with the one action of pressing it.
class LinkLabelAccessible final : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        state.focusable = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit label()->clicked();
        }
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

// A list announced by its name, its current item as the value, and its items as its one child.
class NamedListAccessible final : public QAccessibleWidget {
public:
    explicit NamedListAccessible(NamedList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return list()->currentText();
        }
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return list()->view() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 && list()->view() ? QAccessible::queryAccessibleInterface(list()->view())
                                            : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            list()->showPopup();
        }
    }

private:
    NamedList* list() const { return static_cast<NamedList*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    if (className == QLatin1String(NamedList::staticMetaObject.className())) {
        return new NamedListAccessible(static_cast<NamedList*>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

NamedList::NamedList(QWidget* parent) : QComboBox(parent) {
    installAccessibleControls();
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
