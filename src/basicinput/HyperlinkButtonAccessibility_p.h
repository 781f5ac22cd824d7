#pragma once

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::basicinput {
class HyperlinkButton;
}

namespace velora::basicinput::detail {

/*!
    Presents a hyperlink button as a link: Qt's hyperlink interface, a press action named "Open link"
    and the URL as its value. It keeps no state; every answer is read from the button.
*/
class HyperlinkButtonAccessible : public QAccessibleWidget, public QAccessibleHyperlinkInterface
{
public:
    explicit HyperlinkButtonAccessible(HyperlinkButton *button);

    /// The button exists and its URL is valid; the same answer for the link part.
    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;
    QString localizedActionName(const QString &name) const override;
    QString localizedActionDescription(const QString &name) const override;

    QString anchor() const override;
    QString anchorTarget() const override;
    int startIndex() const override;
    int endIndex() const override;

private:
    HyperlinkButton *button() const;
};

/// Installs the factory once per process and makes sure \a button is presented by it from now on,
/// also when Qt built a plain button interface for it while it was being constructed.
void initializeHyperlinkButtonAccessibility(HyperlinkButton *button);
QAccessibleInterface *hyperlinkButtonAccessibilityFactory(const QString &key, QObject *object);
/// A state change of the traversed flag.
void notifyHyperlinkButtonAccessibilityVisited(HyperlinkButton *button);
/// A value change carrying the new URL, and a traversed state change when the old one was visited.
void notifyHyperlinkButtonAccessibilityUrlChanged(HyperlinkButton *button, bool wasVisited);
/// \a text without mnemonic markers: "&x" gives "x", "&&" gives "&", a trailing "&" is dropped.
QString stripMnemonic(const QString &text);

} // namespace velora::basicinput::detail
