#pragma once

#include "dialogs_flyouts/ContentDialog.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace velora::basicinput {
class Button;
}
namespace velora::textfields {
class Label;
}

namespace velora::dialogs_flyouts {

class ContentDialogPrivate : public QObject
{
public:
    explicit ContentDialogPrivate(ContentDialog *dialog)
        : q(dialog)
    { }

    /// Watches the content: a content that grows while the dialog is shown gets the room it asks for.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Grows a shown dialog to its content's size hints and places it again.
    void fitContent();

    ContentDialog *const q;
    textfields::Label *title = nullptr;
    QPointer<QWidget> content;
    QWidget *buttonBar = nullptr;
    basicinput::Button *primary = nullptr;
    basicinput::Button *secondary = nullptr;
    basicinput::Button *close = nullptr;
    int defaultButton = ContentDialog::None;
    int buttonBarHeight = 68;
};

} // namespace velora::dialogs_flyouts
