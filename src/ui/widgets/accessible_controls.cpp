#include "ui/widgets/accessible_controls.h"

#include "ui/style/window_style.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace zelvorin {

namespace {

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
    // QComboBox makes its drop-down (a window of its own, with a list view) at the first change
    // of font, which every list here gets while its window is built, long before anyone opens
    // it. Until the drop-down exists, a change of font asks nothing of it. (QComboBox would also
    // forget its size hint here; none has been asked for by then, as the lists are placed by
    // their windows' measures, and their hints match a plain QComboBox's.)
    if (event->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

} // namespace zelvorin
