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
        , innerWidgets(dialog, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
            innerWidgetDeparted(widget, departure);
        })
    { }

    /// Watches the content: a content that grows while the dialog is shown gets the room it asks for.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Grows a shown dialog to its content's size hints and places it again.
    void fitContent();
    /// The content left without the dialog letting it go: another parent took it, or it is being deleted.
    void contentDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /*!
        One of the dialog's own widgets (the title, the button bar, a button) left without the dialog
        letting it go: the application gave it another parent or deleted it. The dialog forgets it, and
        what it holds, at once and goes on without it.
    */
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// The default button while it can be pressed (shown and enabled), else null.
    basicinput::Button *usableDefaultButton() const;
    /// The bar's height grown with its buttons' text at larger font scales.
    int shownButtonBarHeight() const;
    void applyButtonBarHeight();

    ContentDialog *const q;
    QPointer<textfields::Label> title;
    QPointer<QWidget> content;
    // The content's record, while it is the dialog's child.
    velora::detail::HostedWidgets hostedContent;
    QPointer<QWidget> buttonBar;
    QPointer<basicinput::Button> primary;
    QPointer<basicinput::Button> secondary;
    QPointer<basicinput::Button> close;
    // The title, the bar and its buttons while they are the dialog's: the pointers above are null
    // once the application has moved or deleted what they pointed to.
    velora::detail::HostedWidgets innerWidgets;
    // The texts as set: the title label and the buttons show them while they are the dialog's.
    QString titleText;
    QString primaryText;
    QString secondaryText;
    QString closeText;
    int defaultButton = ContentDialog::None;
    int buttonBarHeight = 68;
};

} // namespace velora::dialogs_flyouts
