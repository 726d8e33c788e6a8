#include "controls/Placeholder.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace varnly::controls {

bool TakeOverPlaceholder(QWidget* control, QWidget* placeholder) {
    if (control == nullptr || placeholder == nullptr || control == placeholder) return false;
    QWidget* parent = placeholder->parentWidget();
    if (parent == nullptr) return false;

    const bool visible = placeholder->isVisibleTo(parent);
    control->setParent(parent);
    control->setGeometry(placeholder->geometry());
    control->setSizePolicy(placeholder->sizePolicy());
    control->setMinimumSize(placeholder->minimumSize());
    control->setMaximumSize(placeholder->maximumSize());
    if (parent->layout() != nullptr) {
        delete parent->layout()->replaceWidget(placeholder, control, Qt::FindChildrenRecursively);
    }
    // setTabOrder ignores widgets that take no focus; the placeholder is going
    // away, so it may take focus for the moment it hands its place over.
    placeholder->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(placeholder, control);
    placeholder->hide();
    placeholder->deleteLater();
    control->setVisible(visible);
    return true;
}

}  // namespace varnly::controls
