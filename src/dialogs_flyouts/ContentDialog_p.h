#pragma once

#include "core/HostedWidgets_p.h"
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
        , hostedContent(dialog, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
            contentDeparted(widget, departure);
        })
    { }

    /// Watches the content: a content that grows while the dialog is shown gets the room it asks for.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Grows a shown dialog to its content's size hints and places it again.
    void fitContent();
    /// The content left without the dialog letting it go: another parent took it, or it is being deleted.
    void contentDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);

    ContentDialog *const q;
    textfields::Label *title = nullptr;
    QPointer<QWidget> content;
    // The content's record, while it is the dialog's child.
    velora::detail::HostedWidgets hostedContent;
    QWidget *buttonBar = nullptr;
    basicinput::Button *primary = nullptr;
    basicinput::Button *secondary = nullptr;
    basicinput::Button *close = nullptr;
    int defaultButton = ContentDialog::None;
    int buttonBarHeight = 68;
};

} // namespace velora::dialogs_flyouts
