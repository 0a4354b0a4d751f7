// Controls carry their resource number as the dynamic property "controlId";
// dialogs and tests find them by it.
#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

namespace velmar {

inline constexpr char kControlIdProperty[] = "controlId";

inline void setControlId(QWidget* widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

inline int controlIdOf(const QObject* object)
{
    const QVariant value = object->property(kControlIdProperty);
    return value.isValid() ? value.toInt() : -1;
}

// The child of root (root itself included) of type T whose controlId is id, or nullptr.
template <typename T>
T* findControl(QWidget* root, int id)
{
    if (auto* self = qobject_cast<T*>(root); self && controlIdOf(root) == id)
        return self;
    const QList<T*> children = root->findChildren<T*>();
    for (T* child : children) {
        if (controlIdOf(child) == id)
            return child;
    }
    return nullptr;
}

}  // namespace velmar
