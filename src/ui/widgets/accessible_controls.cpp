#include "ui/widgets/accessible_controls.h"

#include "ui/style/window_style.h"
#include "ui/widgets/accessible_widgets.h"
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

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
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
    installAccessibleWidgets(); // its interface lives with the other windows' own interfaces
    announceCurrentItem(this);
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
